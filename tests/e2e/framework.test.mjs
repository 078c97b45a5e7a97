// The web framework's browser runtime on its test pages: confirmations, tree clicks, async events.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startTestPages, launchBrowser, clickAndWait } from "./harness.mjs";

let server, browser;
before(async () => { server = await startTestPages(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await server?.stop(); });

test("a confirmation answered Cancel sends no request, OK sends the click", async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  const posts = [];
  page.on("request", (r) => { if (r.method() === "POST") posts.push(r.url()); });
  page.once("dialog", (d) => d.dismiss());
  await page.click("#btConfirm");
  await page.waitForTimeout(300);
  assert.deepEqual(posts, []);
  assert.match(await page.textContent("#lbCount"), /Clicks: 0/);
  page.once("dialog", (d) => d.accept());
  await clickAndWait(page, "#btConfirm");
  assert.equal(posts.length, 1);
  assert.match(await page.textContent("#lbCount"), /Clicks: 1/);
  await page.close();
});

test("an item click highlights the item through a round trip", async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  await clickAndWait(page, "#tvItems1");
  assert.equal(await page.locator("#tvItems1 span").getAttribute("style"), "background-color:blue");
  await clickAndWait(page, "#tvItems2");
  assert.equal(await page.locator("#tvItems1 span").count(), 0);
  assert.equal(await page.locator("#tvItems2 span").count(), 1);
  await page.close();
});

test("an async key-up changes a button's enabled state without a page load", async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  assert.equal(await page.isDisabled("#btNeedsName"), true);
  let navigated = false;
  page.on("framenavigated", () => { navigated = true; });
  await page.locator("#edName").pressSequentially("abc");
  await page.waitForFunction(() => !document.getElementById("btNeedsName").disabled);
  assert.equal(navigated, false);
  assert.equal(await page.inputValue("#edName"), "abc");
  await page.locator("#edName").fill("");
  await page.locator("#edName").press("Backspace");
  await page.waitForFunction(() => document.getElementById("btNeedsName").disabled);
  await page.close();
});

test("a handler's error text is shown escaped and the page goes on", async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  await clickAndWait(page, "#btFail");
  assert.equal(await page.textContent("#kel-error"), "Bad <b>input</b> & more");
  assert.equal(await page.locator("#kel-error b").count(), 0);
  await clickAndWait(page, "#btCount");
  assert.match(await page.textContent("#lbCount"), /Clicks: 1/);
  await page.close();
});
