// The administrator's password on a new database: from the flag, else the environment, else a
// random one printed once. None is built in.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn } from "./harness.mjs";

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

async function signsIn(demo, password) {
  const page = await browser.newPage();
  await signIn(page, demo.url, "admin", password);
  const ok = (await page.locator("#lbWelcome").count()) === 1;
  await page.close();
  return ok;
}

test("the environment gives the password when the flag does not", async () => {
  const demo = await startDemo({ sampleData: false, adminPassword: null, env: { KELSEC_ADMIN_PASSWORD: "From-env-42" } });
  try {
    assert.ok(await signsIn(demo, "From-env-42"));
    assert.ok(!demo.output().includes("From-env-42"), "a given password is not printed");
  } finally {
    await demo.stop();
  }
});

test("without flag or environment a random password is printed once and works", async () => {
  const demo = await startDemo({ sampleData: false, adminPassword: null });
  try {
    const m = /Created user 'admin' with the password (\S+)/.exec(demo.output());
    assert.ok(m, demo.output());
    assert.ok(m[1].length >= 16);
    assert.ok(!(await signsIn(demo, "admin")));
    assert.ok(await signsIn(demo, m[1]));
    assert.ok(!demo.log().includes(m[1]), "the access log never holds it");
  } finally {
    await demo.stop();
  }
});
