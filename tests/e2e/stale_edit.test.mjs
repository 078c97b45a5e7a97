// Two administrators at once on the demo's security settings. A's edit page stays open while B
// deletes its user and adds another, who takes the same row id; A's OK must not overwrite her,
// and what A typed stays on the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";
import { outline, clickItem, clickConfirmed, openSecuritySettings, addUser } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

async function signsIn(user, password) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, demo.url, user, password);
  const welcome = await page.locator("#lbWelcome").count();
  await context.close();
  return welcome === 1;
}

test("an edit page whose user was replaced meanwhile writes nothing and keeps what was typed", async () => {
  const b = await openSecuritySettings(browser, demo.url);
  await addUser(b, "xavier", "E2e-pass-X-7k", "Xavier X");

  const a = await openSecuritySettings(browser, demo.url);
  await clickItem(a, "tvUsers", "xavier");
  await clickAndWait(a, "#btEditUser");
  assert.equal(await a.inputValue("#edFullName"), "Xavier X");

  await clickItem(b, "tvUsers", "xavier");
  await clickConfirmed(b, "#btRemove", true);
  await addUser(b, "zoe", "E2e-pass-Z-7k", "Zoe Z");

  await a.fill("#edFullName", "Xavier Changed");
  await a.fill("#edPassword", "E2e-pass-T-7k");
  await a.fill("#edVerify", "E2e-pass-T-7k");
  await clickAndWait(a, "#cbOK");
  assert.equal(await a.title(), "Edit User");
  assert.match(await a.textContent("#kel-error"), /The record was changed or deleted by another user\./);
  assert.equal(await a.inputValue("#edUserName"), "xavier", "what was typed stays");
  assert.equal(await a.inputValue("#edFullName"), "Xavier Changed");

  // Zoe keeps her full name and her password; nobody signs in with A's.
  await clickItem(b, "tvUsers", "zoe");
  await clickAndWait(b, "#btEditUser");
  assert.equal(await b.inputValue("#edFullName"), "Zoe Z");
  await clickAndWait(b, "#btCancel");
  assert.equal(await signsIn("zoe", "E2e-pass-Z-7k"), true);
  assert.equal(await signsIn("zoe", "E2e-pass-T-7k"), false);

  // A cancels; the settings opened afresh show zoe and no xavier.
  await clickAndWait(a, "#btCancel");
  await clickAndWait(a, "#btClose");
  await clickAndWait(a, "#btSecurity");
  const users = await outline(a, "tvUsers");
  assert.ok(users.includes("zoe") && !users.includes("xavier"), users.join(", "));
  await a.close();
  await b.close();
});
