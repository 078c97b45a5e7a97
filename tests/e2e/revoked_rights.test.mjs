// A session re-checks its user before every event: a user who loses SecurityAdmin while the
// security settings are open is sent back to the main page at the next click and changes nothing;
// a user whose password an administrator changed, or who was removed, is back at the sign-in page
// at the next request.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";
import { outline, clickItem, clickConfirmed, openSecuritySettings, addUser } from "./security_trees.mjs";

let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

// The other user's own browser, signed in, on the main page or the security settings.
async function signedInElsewhere(name, password, { security = false } = {}) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await signIn(page, demo.url, name, password);
  assert.match(await page.textContent("#lbWelcome"), new RegExp("Signed in as " + name));
  if (security) {
    await clickAndWait(page, "#btSecurity");
    assert.equal(await page.locator("#btAddUser").count(), 1, "the security settings are open");
  }
  return { context, page };
}

test("a user whose SecurityAdmin is taken away is refused at the next click on the open security page", async () => {
  const admin = await openSecuritySettings(browser, demo.url);
  await addUser(admin, "dana", "E2e-pass-D-7k");
  await clickItem(admin, "tvUsers", "dana");
  await clickItem(admin, "tvPermissions", "SecurityAdmin");
  await clickAndWait(admin, "#btAddPermisson");
  const dana = await signedInElsewhere("dana", "E2e-pass-D-7k", { security: true });

  await clickItem(admin, "tvUsers", "dana/SecurityAdmin");
  await clickConfirmed(admin, "#btRemovePermission", true);
  assert.ok(!(await outline(admin, "tvUsers")).includes("dana/SecurityAdmin"));

  await clickAndWait(dana.page, "#btAddUser");
  assert.equal(await dana.page.locator("#edVerify").count(), 0, "the add-user page opened");
  assert.match(await dana.page.textContent("#lbWelcome"), /Signed in as dana/);
  assert.match(await dana.page.textContent("#kel-error"), /no longer hold the permission/);
  assert.ok(await dana.page.locator("#btSecurity").isDisabled());
  await dana.context.close();
  await admin.close();
});

test("a password changed by an administrator, or the user removed, ends that user's session", async () => {
  const admin = await openSecuritySettings(browser, demo.url);
  await addUser(admin, "emil", "E2e-pass-E-7k");
  const emil = await signedInElsewhere("emil", "E2e-pass-E-7k");
  await addUser(admin, "fay", "E2e-pass-F-7k");
  const fay = await signedInElsewhere("fay", "E2e-pass-F-7k");

  await clickItem(admin, "tvUsers", "emil");
  await clickAndWait(admin, "#btEditUser");
  await admin.fill("#edPassword", "E2e-new-pass-E");
  await admin.fill("#edVerify", "E2e-new-pass-E");
  await clickAndWait(admin, "#cbOK");
  await clickItem(admin, "tvUsers", "fay");
  await clickConfirmed(admin, "#btRemove", true);

  for (const { page } of [emil, fay]) {
    await clickAndWait(page, "#btChangePassword");
    assert.equal(await page.locator("#btLogin").count(), 1, "back at the sign-in page");
    assert.equal(await page.locator("#lbWelcome").count(), 0);
  }
  await emil.context.close();
  await fay.context.close();
  // The administrator's own session goes on.
  await clickAndWait(admin, "#btClose");
  assert.match(await admin.textContent("#lbWelcome"), /Signed in as admin/);
  await admin.close();
});

// An administrator whose OK was refused (the passwords differ) leaves her edit page open; once her
// SecurityAdmin is taken away, her next requests send her to the main page, and nothing of the
// record she had staged is stored, however her session goes on.
test("a half-finished edit of an administrator whose SecurityAdmin is taken away is never saved", async () => {
  const admin = await openSecuritySettings(browser, demo.url);
  const cases = [
    { name: "gia", password: "E2e-pass-G-7k", open: async (page) => { await clickAndWait(page, "#btAddUser"); await page.fill("#edUserName", "ghost"); } },
    { name: "hal", password: "E2e-pass-H-7k", open: async (page) => {
      await clickItem(page, "tvUsers", "alice");
      await clickAndWait(page, "#btEditUser");
      await page.fill("#edFullName", "Changed by hal");
      await page.uncheck("#cbEnabled_input");
    } },
  ];
  for (const c of cases) {
    await addUser(admin, c.name, c.password);
    await clickItem(admin, "tvUsers", c.name);
    await clickItem(admin, "tvPermissions", "SecurityAdmin");
    await clickAndWait(admin, "#btAddPermisson");
    const other = await signedInElsewhere(c.name, c.password, { security: true });
    await c.open(other.page);
    await other.page.fill("#edPassword", "E2e-pass-X-9q");
    await other.page.fill("#edVerify", "E2e-pass-Y-9q");
    await clickAndWait(other.page, "#cbOK");
    assert.match(await other.page.textContent("#lbMessage"), /The passwords do not match/);

    await clickItem(admin, "tvUsers", `${c.name}/SecurityAdmin`);
    await clickConfirmed(admin, "#btRemovePermission", true);
    await clickAndWait(other.page, "#cbOK");
    assert.match(await other.page.textContent("#lbWelcome"), new RegExp("Signed in as " + c.name));
    await clickAndWait(other.page, "#btChangePassword");
    await other.page.goto(demo.url);
    await other.context.close();
  }
  await clickAndWait(admin, "#btClose");
  await clickAndWait(admin, "#btSecurity");
  assert.ok(!(await outline(admin, "tvUsers")).includes("ghost"), "the staged new user was not stored");
  await clickItem(admin, "tvUsers", "alice");
  await clickAndWait(admin, "#btEditUser");
  assert.notEqual(await admin.inputValue("#edFullName"), "Changed by hal");
  assert.equal(await admin.isChecked("#cbEnabled_input"), true, "alice stays enabled");
  await clickAndWait(admin, "#btCancel");
  await admin.close();
});
