// Takes a picture of each page of the demo for the README (docs/pages/*.png): sign-in, main page,
// security settings, edit user, change password, form-policy designer and access review, on the
// sample data. Run: cd tests/e2e && npm ci && KELSEC_BIN=$PWD/../../build/bin node page_pictures.mjs
import { mkdirSync } from "node:fs";
import path from "node:path";
import { clickAndWait, launchBrowser, signIn, startDemo } from "./harness.mjs";
import { clickItem } from "./security_trees.mjs";

const out = path.resolve(import.meta.dirname, "../../docs/pages");
mkdirSync(out, { recursive: true });
const demo = await startDemo();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 760, height: 400 } });
  const shoot = (name) => page.screenshot({ path: path.join(out, name + ".png") });
  await page.goto(demo.url);
  await shoot("sign-in");
  await signIn(page, demo.url);
  await shoot("main");
  await clickAndWait(page, "#btSecurity");
  await clickItem(page, "tvUsers", "alice");
  await shoot("security-settings");
  await clickAndWait(page, "#btEditUser");
  await shoot("edit-user");
  await clickAndWait(page, "#btCancel");
  await clickAndWait(page, "#btClose");
  await clickAndWait(page, "#btChangePassword");
  await shoot("change-password");
  await clickAndWait(page, "#btCancel");
  await clickAndWait(page, "#btFormPolicy");
  await shoot("form-policy");
  await clickAndWait(page, "#btCancel");
  if (await page.locator("#btAccessReview").count()) {
    await clickAndWait(page, "#btAccessReview");
    await shoot("access-review");
  }
} finally {
  await browser.close();
  await demo.stop();
}
