// The password policy as a person meets it: the change-password and Add User pages refuse a
// password that breaks a rule with that rule's message and store nothing, and a user whose stored
// password no longer meets the rules is told after signing in, without being told which rule.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { startDemo, launchBrowser, signIn, clickAndWait, ADMIN_PASSWORD } from "./harness.mjs";
import { openSecuritySettings } from "./security_trees.mjs";

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const refused = [
  ["Sh0rt!", "The password must have at least 8 characters."],
  ["admin-W0nderland-77", "The password must not contain the user name."],
  ["password123", "This password is too common; choose another."],
];

test("the change-password page refuses each broken rule with its message", async () => {
  const demo = await startDemo({ sampleData: false });
  const page = await browser.newPage();
  try {
    await signIn(page, demo.url);
    await clickAndWait(page, "#btChangePassword");
    for (const [password, message] of refused) {
      await page.fill("#edCurrentPassword", ADMIN_PASSWORD);
      await page.fill("#edNewPassword", password);
      await page.fill("#edConfirmPassword", password);
      await clickAndWait(page, "#btOK");
      assert.equal(await page.textContent("#kel-error"), message, password);
    }
    await clickAndWait(page, "#btCancel");
    await clickAndWait(page, "#btLogout");
    await signIn(page, demo.url);
    assert.match(await page.textContent("#lbWelcome"), /Signed in as admin$/, "nothing was stored, and no notice");
  } finally {
    await page.close();
    await demo.stop();
  }
});

test("Add User refuses a password that breaks a rule and keeps the page open", async () => {
  const demo = await startDemo({ sampleData: false });
  try {
    const page = await openSecuritySettings(browser, demo.url);
    await clickAndWait(page, "#btAddUser");
    await page.fill("#edUserName", "dave");
    await page.fill("#edPassword", "dave-rocks-2026");
    await page.fill("#edVerify", "dave-rocks-2026");
    await clickAndWait(page, "#cbOK");
    assert.equal(await page.textContent("#kel-error"), "The password must not contain the user name.");
    assert.equal(await page.inputValue("#edUserName"), "dave", "what was typed stays");
    await page.fill("#edPassword", "Quiet-river-stones");
    await page.fill("#edVerify", "Quiet-river-stones");
    await clickAndWait(page, "#cbOK");
    assert.equal(await page.title(), "Security Settings");
    await page.close();
  } finally {
    await demo.stop();
  }
});

test("a stored password that breaks tighter rules still signs in and is asked to be changed", async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-"));
  const database = path.join(dir, "demo.db");
  await (await startDemo({ sampleData: false, database })).stop();
  const demo = await startDemo({ sampleData: false, database, args: ["--password-min-length", "20"] });
  const page = await browser.newPage();
  try {
    await signIn(page, demo.url);
    const welcome = await page.textContent("#lbWelcome");
    assert.match(welcome, /Signed in as admin\. Your password no longer meets the password rules: please change it\./);
    assert.doesNotMatch(welcome, /20|characters/, "the rule it breaks is not told");
  } finally {
    await page.close();
    await demo.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
