import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait, settled } from "./harness.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

test("admin signs in with the configured password and out again", async () => {
  const page = await browser.newPage();
  await signIn(page, demo.url);
  assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
  for (const id of ["btSecurity", "btChangePassword", "btFormPolicy", "btLogout"]) {
    assert.equal(await page.locator("#" + id).count(), 1, id);
  }
  await clickAndWait(page, "#btLogout");
  assert.equal(await page.locator("#btLogin").count(), 1);
  assert.equal(await page.locator("#lbWelcome").count(), 0);
  await page.close();
});

test("a wrong password shows a notice and no main page", async () => {
  const page = await browser.newPage();
  await signIn(page, demo.url, "admin", "not the password");
  assert.match(await page.textContent("#lbMessage"), /not correct/);
  assert.equal(await page.locator("#btSecurity").count(), 0);
  assert.equal(await page.inputValue("#edPassword"), "");
  await page.close();
});

test("the access log names requests but never the password or the session cookie", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, demo.url);
  const cookie = (await context.cookies()).find((c) => c.name === "kelsession");
  assert.ok(cookie.httpOnly);
  assert.equal(cookie.sameSite, "Strict");
  const log = demo.log();
  // Time, client, request, status, bytes, milliseconds and the user the request ran for.
  assert.match(log, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 GET \/ 200 \d+ [\d.]+ms -$/m);
  assert.match(log, /^\S+ 127\.0\.0\.1 POST \/partial 200 \d+ [\d.]+ms admin$/m);
  assert.ok(!log.includes("Adm1n-e2e-secret"));
  assert.ok(!log.includes(cookie.value));
  await context.close();
});

test("Enter in the password field signs in", async () => {
  const page = await browser.newPage();
  await page.goto(demo.url);
  await page.fill("#edUserName", "admin");
  await page.fill("#edPassword", "Adm1n-e2e-secret");
  await page.press("#edPassword", "Enter");
  await settled(page);
  assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
  await page.close();
});
