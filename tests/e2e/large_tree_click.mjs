// Figures of the security settings page on large data, measured in Chromium in one run:
// 2,000 users, 200 groups, 500 permissions, 10,000 user permissions and 10,000 memberships. A
// click on a user in the scrolled users tree is timed in the page from the click to the first
// animation frame that shows the highlight, with
// partial updates and with them turned off (localStorage "kel-partial" = "off": every click a
// full POST, 303 and page load); the tree's scroll position after the click; the page's size as
// sent plain and gzip-encoded. Slow, so not part of the test suite:
//   cd tests/e2e && KELSEC_BIN=<build>/bin node large_tree_click.mjs
import { execFileSync } from "node:child_process";
import http from "node:http";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait, settled } from "./harness.mjs";

const USERS = 2000, GROUPS = 200, PERMISSIONS = 500, PER_USER = 5, GROUPS_PER_USER = 5, ROUNDS = 11;

// Rows added to the demo's database once it has made its schema, in one transaction.
function fill(db) {
  const sql = `
PRAGMA foreign_keys = ON;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${USERS})
  INSERT INTO users (UserName, FullName, Enabled) SELECT printf('user%04d', i), printf('User %d', i), 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${GROUPS})
  INSERT INTO groups (GroupName, GroupDescription) SELECT printf('group%03d', i), '' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${PERMISSIONS})
  INSERT INTO permissions (Permission) SELECT printf('perm%03d', i) FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${USERS}),
               k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < ${PER_USER - 1})
  INSERT INTO user_permissions (UserName, Permission)
  SELECT printf('user%04d', i), printf('perm%03d', (i * 7 + j * 101) % ${PERMISSIONS} + 1) FROM n, k;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${USERS}),
               k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < ${GROUPS_PER_USER - 1})
  INSERT INTO group_members (UserName, GroupName)
  SELECT printf('user%04d', i), printf('group%03d', (i + j * 40) % ${GROUPS} + 1) FROM n, k;
COMMIT;`;
  execFileSync("sqlite3", [db], { input: sql });
}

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

// Opens the settings in a context of its own and clicks two users in the middle of the scrolled
// tree in turn; answers the click-to-highlight times and whether the scroll position held.
async function measure(browser, url, partial) {
  const context = await browser.newContext();
  if (!partial) await context.addInitScript(() => localStorage.setItem("kel-partial", "off"));
  await context.addInitScript(watcher);
  const page = await context.newPage();
  await signIn(page, url);
  await clickAndWait(page, "#btSecurity");
  // user1000 and user1001, each with its permissions under it: far down the tree, both in view.
  const ids = await page.$$eval("#tvUsers > ul > li > span.kel-item", (items) => [items[1000].id, items[1001].id]);
  await page.$eval(`#${ids[0]}`, (el) => el.scrollIntoView({ block: "start" }));
  const times = [];
  let scrollHeld = true;
  for (let round = 0; round < ROUNDS; round++) {
    const id = ids[round % 2];
    const before = await page.$eval("#tvUsers", (t) => t.scrollTop);
    await page.evaluate((want) => {
      sessionStorage.removeItem("bench-done");
      sessionStorage.setItem("bench-want", want);
      sessionStorage.setItem("bench-start", String(performance.timeOrigin + performance.now()));
      window.benchWatch();
      document.querySelector(want.split("[")[0]).click();
    }, `#${id}[aria-selected="true"] > span[style="background-color:blue"]`);
    await settled(page);
    await page.waitForFunction(() => sessionStorage.getItem("bench-done"));
    times.push(await page.evaluate(() => Number(sessionStorage.getItem("bench-done")) - Number(sessionStorage.getItem("bench-start"))));
    const after = await page.$eval("#tvUsers", (t) => t.scrollTop);
    if (partial && after !== before) scrollHeld = false;
  }
  const cookie = (await context.cookies()).map((c) => `${c.name}=${c.value}`).join("; ");
  const plain = await pageBytes(url, cookie, false);
  const gzipped = await pageBytes(url, cookie, true);
  const elements = await page.evaluate(() => document.getElementsByTagName("*").length);
  await context.close();
  return { times, scrollHeld, plain, gzipped, elements };
}

const demo = await startDemo({ sampleData: false });
let browser;
try {
  // The demo made its schema on start; the rows go in while it runs and are read when the
  // settings page is first shown.
  fill(demo.database);
  browser = await launchBrowser();
  const full = await measure(browser, demo.url, false);
  const partial = await measure(browser, demo.url, true);
  const ratio = median(full.times) / median(partial.times);
  console.log(`users ${USERS}, groups ${GROUPS}, permissions ${PERMISSIONS}, user permissions ${USERS * PER_USER}, memberships ${USERS * GROUPS_PER_USER}`);
  console.log(`page: ${full.plain.bytes} bytes plain, ${full.gzipped.bytes} bytes ${full.gzipped.encoding}, ${full.elements} elements`);
  console.log(`tree click to highlight, median of ${ROUNDS}: full load ${median(full.times).toFixed(1)} ms, partial ${median(partial.times).toFixed(1)} ms, ratio ${ratio.toFixed(1)}x`);
  console.log(`  full:    ${full.times.map((t) => t.toFixed(0)).join(" ")} ms`);
  console.log(`  partial: ${partial.times.map((t) => t.toFixed(0)).join(" ")} ms`);
  console.log(`scroll position unchanged after partial clicks: ${partial.scrollHeld}`);
  assert.ok(partial.scrollHeld, "the tree kept its scroll position");
  assert.equal(full.gzipped.encoding, "gzip");
} finally {
  await browser?.close();
  await demo.stop();
}
