// Users on the demo's security settings page in Chromium: adding one with a password through the
// edit-user page and signing in as it, editing it, giving and taking a permission, refused edits,
// and removing it after a confirmation that can be declined.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";
import { outline, clickItem, clickConfirmed, openSecuritySettings } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

async function fillUser(page, { name, fullName, password = "", verify = "" }) {
  if (name !== undefined) await page.fill("#edUserName", name);
  if (fullName !== undefined) await page.fill("#edFullName", fullName);
  await page.fill("#edPassword", password);
  await page.fill("#edVerify", verify);
}

async function assertMaskedAndEmpty(page) {
  for (const id of ["#edPassword", "#edVerify"]) {
    assert.equal(await page.getAttribute(id, "type"), "password", id);
    assert.equal(await page.inputValue(id), "", id);
  }
  assert.ok(!(await page.content()).includes("argon2"), "no hash reaches the page");
}

test("a user added with a password appears in both user trees and signs in with it", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await clickAndWait(page, "#btAddUser");
  assert.equal(await page.title(), "Edit User");
  assert.equal(await page.$eval("#IWImageFile1", (img) => img.naturalWidth), 16, "the page's image is served");
  assert.equal(await page.isChecked("#cbEnabled_input"), true, "a new user starts enabled");
  assert.equal(await page.textContent("#lbAccessCount"), "0");
  assert.match(await page.textContent("#lbCreatedDate"), /^\d{4}-\d\d-\d\d$/);
  await fillUser(page, { name: "dave & <co>", fullName: "Dave Dent", password: "E2e-pass-D-7k", verify: "E2e-pass-D-7k" });
  await clickAndWait(page, "#cbOK");

  assert.equal(await page.title(), "Security Settings");
  assert.ok((await outline(page, "tvUsers")).includes("dave & <co>"));
  assert.ok((await outline(page, "tvUserMembers")).includes("dave & <co>"));

  const other = await browser.newContext();
  const second = await other.newPage();
  await signIn(second, demo.url, "dave & <co>", "E2e-pass-D-7k");
  assert.match(await second.textContent("#lbWelcome"), /Signed in as dave & <co>/);
  await other.close();
  assert.ok(!demo.log().includes("E2e-pass-D-7k"));

  // Editing it shows the record but neither the password nor its hash; its full name changes.
  await clickItem(page, "tvUsers", "dave & <co>");
  await clickAndWait(page, "#btEditUser");
  assert.equal(await page.inputValue("#edUserName"), "dave & <co>");
  assert.equal(await page.inputValue("#edFullName"), "Dave Dent");
  await assertMaskedAndEmpty(page);
  await fillUser(page, { fullName: "David Dent" });
  await clickAndWait(page, "#cbOK");
  await clickItem(page, "tvUsers", "dave & <co>");
  await clickAndWait(page, "#btEditUser");
  assert.equal(await page.inputValue("#edFullName"), "David Dent");
  await clickAndWait(page, "#btCancel");

  // The password left empty kept the stored one.
  const again = await browser.newContext();
  const third = await again.newPage();
  await signIn(third, demo.url, "dave & <co>", "E2e-pass-D-7k");
  assert.match(await third.textContent("#lbWelcome"), /Signed in as dave & <co>/);
  await again.close();
  await page.close();
});

test("a permission given to a user shows under it and can be taken away", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await clickItem(page, "tvUsers", "carol \"cc\" o'neil");
  await clickItem(page, "tvPermissions", "Export <all> & more");
  await clickAndWait(page, "#btAddPermisson");
  assert.ok((await outline(page, "tvUsers")).includes("carol \"cc\" o'neil/Export <all> & more"));

  await clickItem(page, "tvUsers", "carol \"cc\" o'neil/Export <all> & more");
  const asked = await clickConfirmed(page, "#btRemovePermission", true);
  assert.equal(asked, "Are you sure you want to remove the selected Permission?");
  assert.ok(!(await outline(page, "tvUsers")).includes("carol \"cc\" o'neil/Export <all> & more"));
  assert.ok((await outline(page, "tvUsers")).includes("bob <admin>/Export <all> & more"), "others keep theirs");
  // Taken from the data too: the settings opened afresh do not show it.
  await clickAndWait(page, "#btClose");
  await clickAndWait(page, "#btSecurity");
  assert.ok(!(await outline(page, "tvUsers")).includes("carol \"cc\" o'neil/Export <all> & more"));
  await page.close();
});

// Edit User through a permission leaves that permission highlighted behind its user; after Cancel,
// Remove Permission is enabled and takes it.
test("Remove Permission after a cancelled Edit User takes the highlighted permission", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await clickItem(page, "tvUsers", "carol \"cc\" o'neil");
  await clickItem(page, "tvPermissions", "Export <all> & more");
  await clickAndWait(page, "#btAddPermisson");
  await clickItem(page, "tvUsers", "carol \"cc\" o'neil/Export <all> & more");
  await clickAndWait(page, "#btEditUser");
  await clickAndWait(page, "#btCancel");
  assert.equal(await page.isEnabled("#btRemovePermission"), true);
  await clickConfirmed(page, "#btRemovePermission", true);
  assert.ok(!(await outline(page, "tvUsers")).includes("carol \"cc\" o'neil/Export <all> & more"));
  assert.equal(await page.isEnabled("#btRemovePermission"), false, "nothing left to remove");
  await clickAndWait(page, "#btClose");
  await clickAndWait(page, "#btSecurity");
  assert.ok(!(await outline(page, "tvUsers")).includes("carol \"cc\" o'neil/Export <all> & more"), "taken from the data");
  await page.close();
});

test("a differing verify box or a name the table refuses keeps the edit page open", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await clickAndWait(page, "#btAddUser");
  await fillUser(page, { name: "erin", fullName: "Erin", password: "E2e-pass-E-7k", verify: "erin-e2e-pw" });
  await clickAndWait(page, "#cbOK");
  assert.equal(await page.title(), "Edit User");
  assert.equal(await page.textContent("#lbMessage"), "The passwords do not match.");
  // The layout's red, darkened just enough to read at 4.5:1 on white.
  assert.equal(await page.$eval("#lbMessage", (el) => getComputedStyle(el).color), "rgb(235, 0, 0)");
  assert.equal(await page.inputValue("#edUserName"), "erin");
  await assertMaskedAndEmpty(page);

  await fillUser(page, { name: "alice", password: "E2e-pass-E-7k", verify: "E2e-pass-E-7k" });
  await clickAndWait(page, "#cbOK");
  assert.equal(await page.title(), "Edit User");
  // The page says it plainly; the log keeps the database's own words.
  assert.equal(await page.textContent("#kel-error"), "A user named 'alice' already exists.");
  const logLine = /handler error: A user named 'alice' already exists\. \(database: UNIQUE constraint failed: users\.UserName\)/;
  assert.match(await demo.logged(logLine), logLine);
  assert.equal(await page.textContent("#lbMessage"), "");
  assert.equal(await page.inputValue("#edFullName"), "Erin", "what was typed stays");

  await clickAndWait(page, "#btCancel");
  assert.equal(await page.title(), "Security Settings");
  assert.ok(!(await outline(page, "tvUsers")).includes("erin"));
  assert.equal((await outline(page, "tvUsers")).filter((u) => u === "alice").length, 1);
  await page.close();
});

test("removing a user asks first: declined nothing changes, accepted it is gone from both trees", async () => {
  const page = await openSecuritySettings(browser, demo.url);
  await clickAndWait(page, "#btAddUser");
  await fillUser(page, { name: "frank", fullName: "Frank", password: "E2e-pass-F-7k", verify: "E2e-pass-F-7k" });
  await clickAndWait(page, "#cbOK");
  await clickItem(page, "tvUsers", "frank");
  await clickItem(page, "tvPermissions", "ViewReports");
  await clickAndWait(page, "#btAddPermisson");
  await clickItem(page, "tvUsers", "frank");
  const users = await outline(page, "tvUsers");

  assert.equal(await clickConfirmed(page, "#btRemove", false), "Are you sure you want to remove the selected User?");
  assert.deepEqual(await outline(page, "tvUsers"), users);

  await clickConfirmed(page, "#btRemove", true);
  assert.ok(!(await outline(page, "tvUsers")).some((u) => u === "frank" || u.startsWith("frank/")));
  assert.ok(!(await outline(page, "tvUserMembers")).includes("frank"));
  assert.equal(await page.isEnabled("#btRemove"), false, "nothing is selected any more");

  const other = await browser.newContext();
  const second = await other.newPage();
  await signIn(second, demo.url, "frank", "E2e-pass-F-7k");
  assert.match(await second.textContent("#lbMessage"), /not correct/);
  await other.close();
  await page.close();
});
