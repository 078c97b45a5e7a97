// Trees longer than their window in Chromium: the page holds a window of each tree's rows, and
// opening and closing items, scrolling, type-ahead and the filter fields bring the rows now
// shown. After each, what the page shows equals what a fresh load of the page shows.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, settled } from "./harness.mjs";
import { fillLargeData } from "./large_data.mjs";
import { openSecuritySettings } from "./security_trees.mjs";

const USERS = 600;
let demo, browser, page;
before(async () => {
  demo = await startDemo({ sampleData: false });
  fillLargeData(demo.database, { users: USERS, groups: 20, permissions: 50 });
  browser = await launchBrowser();
  page = await openSecuritySettings(browser, demo.url);
});
after(async () => { await browser?.close(); await demo?.stop(); });

// The rows the page holds of a tree, each with its ARIA state, and its window.
const shown = (tree) => page.$eval(`#${tree}`, (t) => {
  const ul = t.querySelector(":scope > ul");
  const rows = Array.from(ul.querySelectorAll(":scope > li > .kel-item")).map((i) =>
    [i.textContent, i.getAttribute("aria-level"), i.getAttribute("aria-posinset") + "/" + i.getAttribute("aria-setsize"),
     i.getAttribute("aria-expanded"), i.getAttribute("aria-selected"), i.id].join(" "));
  return { first: ul.dataset.kelFirst, total: ul.dataset.kelRows, rows, height: t.scrollHeight };
});

// What the page shows of the tree equals what a fresh load shows.
async function expectFresh(tree) {
  const patched = await shown(tree);
  await page.reload();
  await settled(page);
  assert.deepEqual(await shown(tree), patched);
  return patched;
}

const textInView = (tree) => page.$eval(`#${tree}`, (t) => {
  const r = t.getBoundingClientRect();
  const el = document.elementFromPoint(r.left + 40, r.top + r.height / 2);
  return el && el.closest(".kel-item") ? el.closest(".kel-item").textContent : "";
});

test("a long tree holds a window of rows, its scroll bar spans them all, and scrolling brings the rows in view", async () => {
  const start = await shown("tvUsers");
  const total = Number(start.total);
  assert.ok(total >= USERS * 6, `${total} rows`);  // the users with their permissions, and admin
  assert.ok(start.rows.length <= 200, `${start.rows.length} rows held`);
  assert.ok(start.height >= total * 18, "the scroll bar shows the whole length");
  await page.$eval("#tvUsers", (t) => { t.scrollTop = 1800 * 18; });
  await page.waitForFunction(() => Number(document.querySelector("#tvUsers > ul").dataset.kelFirst) > 0);
  await settled(page);
  assert.match(await textInView("tvUsers"), /^(user0301|perm\d+)$/, "rows about row 1800 are in view");
  await expectFresh("tvUsers");
});

test("closing an item leaves its children out, opening it fetches them", async () => {
  const first = (await shown("tvUserMembers")).total;
  await page.click("#IWTabControl1Page2_tab");
  await page.click("li:has(> #tvGroupMembers0) > .kel-toggle");
  await settled(page);
  let now = await expectFresh("tvGroupMembers");
  assert.equal(now.rows[0].split(" ")[3], "false");
  assert.doesNotMatch(now.rows[1], / 2 /, "no child under the closed group");
  await page.click("#IWTabControl1Page2_tab");
  await page.focus("#tvGroupMembers0");
  await page.keyboard.press("ArrowRight");
  await settled(page);
  now = await expectFresh("tvGroupMembers");
  assert.equal(now.rows[0].split(" ")[3], "true");
  assert.match(now.rows[1], /^user\d+ 2 1\//, "its first member under it");
  assert.equal((await shown("tvUserMembers")).total, first, "the other tree unchanged");
});

test("type-ahead moves to the next item starting with the typed text, also past the window", async () => {
  await page.focus("#tvUserMembers0");
  await page.keyboard.type("user05", { delay: 30 });
  await page.waitForFunction(() => document.activeElement.textContent === "user0500");
  await settled(page);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute("tabindex")), "0");
  await expectFresh("tvUserMembers");
});

test("a filter field shows the matching items with their parents, answering each key", async () => {
  await page.click("#IWTabControl1Page0_tab");
  assert.notEqual(await textInView("tvUsers"), "", "a tree shown again shows rows of its window, not a gap");
  await page.fill("#tvUsersFilter", "");
  await page.type("#tvUsersFilter", "user0500", { delay: 20 });
  await page.waitForFunction(() => document.querySelector("#tvUsers > ul").dataset.kelRows === "6");
  const rows = (await shown("tvUsers")).rows.map((r) => r.split(" ").slice(0, 2).join(" "));
  assert.equal(rows[0], "user0500 1");
  assert.equal(rows.length, 6);
  await page.click("#tvUsers > ul > li > .kel-item >> nth=0");
  await settled(page);
  assert.equal(await page.locator("#tvUsers .kel-item[aria-selected=true] > span[style='background-color:blue']").textContent(), "user0500");
  await page.fill("#tvPermissionsFilter", "");
  await page.type("#tvPermissionsFilter", "perm04");
  await page.waitForFunction(() => document.querySelector("#tvPermissions > ul").dataset.kelRows === "10");
  const fresh = await expectFresh("tvUsers");
  assert.equal(fresh.total, "6", "the filter stays over a reload");
  assert.equal(await page.inputValue("#tvUsersFilter"), "user0500");
  assert.equal((await expectFresh("tvPermissions")).total, "10");
});
