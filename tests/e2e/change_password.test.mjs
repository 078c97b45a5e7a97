import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait, ADMIN_PASSWORD } from "./harness.mjs";

// Each test gets its own demo database, since the first one changes admin's password.
let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function withDemo(body) {
  const demo = await startDemo({ sampleData: false });
  const page = await browser.newPage();
  try {
    await body(page, demo);
  } finally {
    await page.close();
    await demo.stop();
  }
}

async function openChangePassword(page, url) {
  await signIn(page, url);
  await clickAndWait(page, "#btChangePassword");
  assert.equal(await page.title(), "Change Password");
  assert.equal(await page.textContent("#lbFormPolicy"), "Change Password");
  assert.equal(await page.$eval("#IWImageFile1", (img) => img.naturalWidth), 16, "the page's image is served");
}

async function submit(page, current, next, confirm) {
  await page.fill("#edCurrentPassword", current);
  await page.fill("#edNewPassword", next);
  await page.fill("#edConfirmPassword", confirm);
  await clickAndWait(page, "#btOK");
}

async function assertNoPasswordFields(page, ...typed) {
  for (const id of ["edCurrentPassword", "edNewPassword", "edConfirmPassword"]) {
    assert.equal(await page.getAttribute("#" + id, "type"), "password", id);
    assert.equal(await page.inputValue("#" + id), "", id);
  }
  const html = await page.content();
  for (const text of typed) assert.ok(!html.includes(text), "the page carries a typed password");
}

test("the signed-in user changes the password and signs in with the new one", async () => {
  await withDemo(async (page, demo) => {
    await openChangePassword(page, demo.url);
    await submit(page, ADMIN_PASSWORD, "Brand-new-e2e-pw", "Brand-new-e2e-pw");
    assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
    await clickAndWait(page, "#btLogout");

    await signIn(page, demo.url, "admin", ADMIN_PASSWORD);
    assert.match(await page.textContent("#lbMessage"), /not correct/, "the old password no longer signs in");
    await signIn(page, demo.url, "admin", "Brand-new-e2e-pw");
    assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
    assert.ok(!demo.log().includes("Brand-new-e2e-pw"));
  });
});

test("a wrong current password or a differing confirmation shows a notice and changes nothing", async () => {
  await withDemo(async (page, demo) => {
    await openChangePassword(page, demo.url);
    await submit(page, "Not-the-current-pw", "Brand-new-e2e-pw", "Brand-new-e2e-pw");
    assert.equal(await page.textContent("#lbMessage"), "The current password is not correct.");
    await assertNoPasswordFields(page, "Not-the-current-pw", "Brand-new-e2e-pw");

    await submit(page, ADMIN_PASSWORD, "Brand-new-e2e-pw", "Brand-new-e2e-pW");
    assert.equal(await page.textContent("#lbMessage"), "The new passwords do not match.");
    await assertNoPasswordFields(page, ADMIN_PASSWORD, "Brand-new-e2e-pw", "Brand-new-e2e-pW");

    await clickAndWait(page, "#btCancel");
    assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
    await clickAndWait(page, "#btLogout");
    await signIn(page, demo.url, "admin", "Brand-new-e2e-pw");
    assert.equal(await page.locator("#lbWelcome").count(), 0, "the refused password was not stored");
    await signIn(page, demo.url, "admin", ADMIN_PASSWORD);
    assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
  });
});
