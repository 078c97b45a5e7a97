// Figures of the security settings page on large data, measured in Chromium in one run: at
// SCALE (default 1) times 2,000 users, 200 groups, 500 permissions, 10,000 user permissions and
// 10,000 memberships. The page's size as sent plain and gzip-encoded and its elements; its first
// load (from the click that opens it to its load event); clicks on users in the middle of the
// scrolled users tree, each timed in the page from the click to the first animation frame that
// shows the highlight, the first clicks after the load included, with partial updates and with
// them turned off (localStorage "kel-partial" = "off": every click a full POST, 303 and page
// load); the tree's scroll position after the clicks; and typing "user1500" into the users
// tree's filter, timed from the last key to the frame that shows the filtered tree, then a click
// on user1500 to its highlight. Slow, so not part of the test suite:
//   cd tests/e2e && KELSEC_BIN=<build>/bin SCALE=20 node large_tree_click.mjs
import http from "node:http";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait, settled } from "./harness.mjs";
import { fillLargeData, PER_USER, GROUPS_PER_USER } from "./large_data.mjs";

const SCALE = Number(process.env.SCALE ?? 1);
const USERS = 2000 * SCALE, GROUPS = 200 * SCALE, PERMISSIONS = 500 * SCALE, ROUNDS = 11;

// The active page of the signed-in session as the server sends it, with and without gzip.
function pageBytes(url, cookie, gzip) {
  return new Promise((resolve, reject) => {
    const headers = { Cookie: cookie };
    if (gzip) headers["Accept-Encoding"] = "gzip";
    http.get(url, { headers }, (res) => {
      let bytes = 0;
      res.on("data", (d) => { bytes += d.length; });
      res.on("end", () => resolve({ bytes, encoding: res.headers["content-encoding"] ?? "identity" }));
    }).on("error", reject);
  });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// In every document of the page: once asked (sessionStorage "bench-want" holds a selector), it
// looks at each animation frame for the element and stores the time of the frame that first
// shows it. A reload keeps the question, so a full load is timed the same way as a patch.
function watcher() {
  window.benchWatch = () => {
    const look = () => {
      const want = sessionStorage.getItem("bench-want");
      if (!want) return;
      if (document.querySelector(want)) {
        sessionStorage.removeItem("bench-want");
        sessionStorage.setItem("bench-done", String(performance.timeOrigin + performance.now()));
      } else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  };
  if (sessionStorage.getItem("bench-want")) window.benchWatch();
}

// Starts watching for Want, then runs Act in the page; answers the milliseconds to the frame.
async function timed(page, want, act, arg) {
  await page.evaluate((w) => {
    sessionStorage.removeItem("bench-done");
    sessionStorage.setItem("bench-want", w);
    sessionStorage.setItem("bench-start", String(performance.timeOrigin + performance.now()));
    window.benchWatch();
  }, want);
  await act(arg);
  await settled(page);
  await page.waitForFunction(() => sessionStorage.getItem("bench-done"));
  return page.evaluate(() => Number(sessionStorage.getItem("bench-done")) - Number(sessionStorage.getItem("bench-start")));
}

const highlight = (id) => `#${id}[aria-selected="true"] > span[style="background-color:blue"]`;

// Opens the settings in a context of its own and clicks two users in the middle of the scrolled
// tree in turn; answers the load, the click-to-highlight times and whether the scroll held.
async function measure(browser, url, partial) {
  const context = await browser.newContext();
  if (!partial) await context.addInitScript(() => localStorage.setItem("kel-partial", "off"));
  await context.addInitScript(watcher);
  const page = await context.newPage();
  await signIn(page, url);
  await clickAndWait(page, "#btSecurity");
  const load = await page.evaluate(() => {
    const nav = performance.getEntriesByType("navigation")[0];
    return { total: nav.loadEventEnd - nav.startTime, response: nav.responseEnd - nav.startTime };
  });
  // Two users about the middle of the rows the page holds, both in view.
  const ids = await page.$$eval("#tvUsers > ul > li > span.kel-item[aria-level='1']", (items) => {
    const at = Math.floor(items.length / 2);
    return [items[at].id, items[at + 1].id];
  });
  await page.$eval(`#${ids[0]}`, (el) => el.scrollIntoView({ block: "start" }));
  await page.waitForTimeout(100);
  await settled(page);
  const times = [];
  let scrollHeld = true;
  for (let round = 0; round < ROUNDS; round++) {
    const id = ids[round % 2];
    const before = await page.$eval("#tvUsers", (t) => t.scrollTop);
    times.push(await timed(page, highlight(id), (i) => page.evaluate((x) => document.getElementById(x).click(), i), id));
    const after = await page.$eval("#tvUsers", (t) => t.scrollTop);
    if (partial && after !== before) scrollHeld = false;
  }
  let filter = null;
  if (partial) {
    await page.click("#tvUsersFilter");
    await page.keyboard.type("user150", { delay: 20 });
    await page.waitForTimeout(300);
    // user1500 with its permissions, and from 20 times the data on user15000 to user15009 too.
    const rows = (USERS >= 15009 ? 11 : 1) * (PER_USER + 1);
    const filtered = await timed(page, `#tvUsers > ul[data-kel-rows="${rows}"]`, () => page.keyboard.press("0"));
    const id = await page.$eval("#tvUsers > ul > li > .kel-item", (el) => el.id);
    const text = await page.$eval(`#${id}`, (el) => el.textContent);
    const click = await timed(page, highlight(id), (i) => page.evaluate((x) => document.getElementById(x).click(), i), id);
    filter = { filtered, click, text };
  }
  const cookie = (await context.cookies()).map((c) => `${c.name}=${c.value}`).join("; ");
  const plain = await pageBytes(url, cookie, false);
  const gzipped = await pageBytes(url, cookie, true);
  const elements = await page.evaluate(() => document.getElementsByTagName("*").length);
  await context.close();
  return { load, times, scrollHeld, plain, gzipped, elements, filter };
}

const demo = await startDemo({ sampleData: false });
let browser;
try {
  // The demo made its schema on start; the rows go in while it runs and are read when the
  // settings page is first shown.
  fillLargeData(demo.database, { users: USERS, groups: GROUPS, permissions: PERMISSIONS });
  browser = await launchBrowser();
  const full = await measure(browser, demo.url, false);
  const partial = await measure(browser, demo.url, true);
  console.log(`scale ${SCALE}: users ${USERS}, groups ${GROUPS}, permissions ${PERMISSIONS}, user permissions ${USERS * PER_USER}, memberships ${USERS * GROUPS_PER_USER}`);
  console.log(`page: ${partial.plain.bytes} bytes plain, ${partial.gzipped.bytes} bytes ${partial.gzipped.encoding}, ${partial.elements} elements`);
  // The first opening reads the tables (cold); the second, another session's, fills from the
  // shared snapshots.
  for (const [name, run] of [["cold", full], ["warm", partial]])
    console.log(`first load, ${name} (click to load event): ${run.load.total.toFixed(0)} ms (response complete ${run.load.response.toFixed(0)} ms)`);
  console.log(`tree click to highlight, median of ${ROUNDS}: partial ${median(partial.times).toFixed(1)} ms, max ${Math.max(...partial.times).toFixed(1)} ms; full load ${median(full.times).toFixed(1)} ms`);
  console.log(`  partial: ${partial.times.map((t) => t.toFixed(0)).join(" ")} ms (first clicks after the load first)`);
  console.log(`  full:    ${full.times.map((t) => t.toFixed(0)).join(" ")} ms`);
  console.log(`filter to ${partial.filter.text}: last key to filtered tree ${partial.filter.filtered.toFixed(1)} ms, click to highlight ${partial.filter.click.toFixed(1)} ms, total ${(partial.filter.filtered + partial.filter.click).toFixed(1)} ms`);
  console.log(`scroll position unchanged after partial clicks: ${partial.scrollHeld}`);
  assert.ok(partial.scrollHeld, "the tree kept its scroll position");
  assert.equal(partial.filter.text, "user1500");
  assert.equal(partial.gzipped.encoding, "gzip");
} finally {
  await browser?.close();
  await demo.stop();
}
