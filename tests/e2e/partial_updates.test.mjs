// Clicks on the security settings page in Chromium: answered in the background and patched in
// place (no page load, the tree's scroll position and the focus kept), and the same clicks as
// full POST, 303 and page load when partial updates are turned off.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";
import { openSecuritySettings } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

const highlighted = (page, id) => page.locator(`${id} > span[style="background-color:blue"]`).count();

test("a tree click is patched in place, keeping the scroll position and the focus", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  const requests = [];
  page.on("request", (r) => requests.push(`${r.method()} ${new URL(r.url()).pathname}`));
  let loads = 0;
  page.on("load", () => loads++);
  // A tree short of room: the users tree scrolled by a few pixels.
  await page.$eval("#tvUsers", (t) => { t.style.height = "60px"; t.scrollTop = 20; });
  await clickAndWait(page, "#tvUsers2");
  assert.equal(await highlighted(page, "#tvUsers2"), 1);
  assert.equal(await page.$eval("#tvUsers", (t) => t.scrollTop), 20);
  assert.equal(await page.evaluate(() => document.activeElement.id), "tvUsers2");
  assert.equal(await page.isEnabled("#btRemove"), true, "the buttons the click enables are patched too");
  assert.deepEqual(requests, ["POST /partial"]);
  assert.equal(loads, 0);
  await page.close();
});

test("with partial updates turned off a click is a full POST, 303 and page load", async () => {
  const context = await browser.newContext();
  await context.addInitScript(() => localStorage.setItem("kel-partial", "off"));
  const page = await context.newPage();
  await signIn(page, demo.url);
  await clickAndWait(page, "#btSecurity");
  const requests = [];
  page.on("response", (r) => requests.push(`${r.request().method()} ${new URL(r.url()).pathname} ${r.status()}`));
  await clickAndWait(page, "#tvUsers2");
  assert.equal(await highlighted(page, "#tvUsers2"), 1);
  assert.deepEqual(requests.filter((r) => !r.includes("/files/")), ["POST / 303", "GET / 200"]);
  assert.equal(await page.evaluate(() => document.activeElement.id), "tvUsers2", "the focus comes back after the load");
  await context.close();
});
