// The example application, built against the installed package, as a person uses it: a wrong
// password is refused, its first administrator signs in, opens the security settings and finds
// itself in the users' tree, then changes its password and signs in again with the new one.
import { test } from "node:test";
import assert from "node:assert/strict";
import { clickAndWait, launchBrowser, startExample } from "./harness.mjs";

const haveExample = Boolean(process.env.KELSEC_EXAMPLE_BIN);

test("the example site signs in its administrator and serves both pages", { skip: !haveExample && "KELSEC_EXAMPLE_BIN is not set" }, async () => {
  const site = await startExample("Ex4mple-first-secret");
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    const signIn = async (password) => {
      await page.goto(site.url);
      await page.fill("#edUserName", "admin");
      await page.fill("#edPassword", password);
      await clickAndWait(page, "#btSignIn");
    };
    await signIn("wrong");
    assert.match(await page.textContent("#lbMessage"), /not correct/);
    assert.equal(await page.isDisabled("#btSecurity"), true);

    await signIn("Ex4mple-first-secret");
    assert.equal(await page.textContent("#lbMessage"), "Signed in as admin");
    await clickAndWait(page, "#btSecurity");
    assert.ok(await page.locator("#tvUsers", { hasText: "admin" }).count() > 0);
    await clickAndWait(page, "#btClose");

    await clickAndWait(page, "#btChangePassword");
    await page.fill("#edCurrentPassword", "Ex4mple-first-secret");
    await page.fill("#edNewPassword", "Ex4mple-second-secret");
    await page.fill("#edConfirmPassword", "Ex4mple-second-secret");
    await clickAndWait(page, "#btOK");
    await signIn("Ex4mple-second-secret");
    assert.equal(await page.textContent("#lbMessage"), "Signed in as admin");
  } finally {
    await browser.close();
    await site.stop();
  }
});
