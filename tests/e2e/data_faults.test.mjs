// What a person sees when a name breaks the name rules or the database file goes from under the
// demo: a plain message on the edit page, which stays open with what was typed, and the reason in
// the log only.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { startDemo, launchBrowser, clickAndWait } from "./harness.mjs";
import { outline, openSecuritySettings } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

async function submitUser(page, name) {
  await clickAndWait(page, "#btAddUser");
  await page.fill("#edUserName", name);
  await page.fill("#edFullName", "Someone");
  await page.fill("#edPassword", "E2e-pass-S-7k");
  await page.fill("#edVerify", "E2e-pass-S-7k");
  await clickAndWait(page, "#cbOK");
}

test("a user name with a blank at its end or a tab is refused in plain words", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  for (const [name, message] of [
    ["alice ", "A user name cannot begin or end with a blank."],
    ["al\tice", "A user name cannot contain control characters such as tabs or line breaks."],
  ]) {
    await submitUser(page, name);
    assert.equal(await page.title(), "Edit User", JSON.stringify(name));
    assert.equal(await page.textContent("#kel-error"), message);
    assert.equal(await page.inputValue("#edFullName"), "Someone", "what was typed stays");
    await clickAndWait(page, "#btCancel");
  }
  const users = await outline(page, "tvUsers");
  assert.ok(!users.includes("alice ") && !users.includes("al\tice"), JSON.stringify(users));
  await page.close();
});

test("a database file deleted under the demo refuses the next save and no path reaches the page", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  rmSync(demo.database);
  await submitUser(page, "frank");
  assert.equal(await page.title(), "Edit User");
  const shown = await page.textContent("#kel-error");
  assert.equal(shown, "The database file was deleted or replaced while the server was running; nothing was changed.");
  assert.ok(!(await page.content()).includes(demo.database), "the page names no file");
  const logLine = /the file was deleted or replaced while open; every write is refused until the server restarts/;
  assert.match(await demo.logged(logLine), logLine);
  await page.close();
});
