// The administrator's password on a new database: from the flag, else the environment, else a
// random one printed once. None is built in. Sample rows only on a new database, the sample users'
// passwords printed once; --version.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { startDemo, launchBrowser, signIn, bin } from "./harness.mjs";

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

test("sample users get passwords shown once, and a second start adds no sample rows", async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-kept-"));
  const database = path.join(dir, "demo.db");
  try {
    const first = await startDemo({ database });
    const alice = /Created sample user 'alice' with the password (\S+) \(shown only this once\)/.exec(first.output());
    assert.ok(alice, first.output());
    assert.ok(first.output().includes(`Database ${database}`), "the database's place is said");
    const page = await browser.newPage();
    await signIn(page, first.url, "alice", alice[1]);
    assert.equal(await page.locator("#lbWelcome").count(), 1, "a sample user signs in");
    await page.close();
    await first.stop();

    const second = await startDemo({ database });
    assert.match(second.output(), /The database has users already: --sample-data added nothing/);
    assert.ok(!second.output().includes("Created sample user"));
    await second.stop();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test("--version names the program and its version", () => {
  assert.match(execFileSync(path.join(bin, "kelsec-demo"), ["--version"]).toString(), /^kelsec-demo \d+(\.\d+)+\s*$/);
});

// What the demo needs is checked before it creates anything: a start that fails leaves no database.
test("a taken port or a broken layout stops the start before the database is made", async () => {
  const running = await startDemo({ sampleData: false });
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-checks-"));
  try {
    const port = new URL(running.url).port;
    const layouts = path.join(dir, "layouts");
    mkdirSync(layouts);
    writeFileSync(path.join(layouts, "TLoginForm.dfm"), "object LoginForm: TLoginForm\n  Title = 'Sign in'\n  Nonsense = 1\nend\n");
    const cases = [
      { args: ["--port", port], message: new RegExp(`Cannot listen on 127\\.0\\.0\\.1:${port}: `) },
      { args: ["--port", "0", "--layouts", layouts],
        message: new RegExp(`${path.join(layouts, "TLoginForm.dfm").replace(/[.]/g, "\\.")}: Line 3: Property Nonsense does not exist`) },
    ];
    for (const [i, c] of cases.entries()) {
      const database = path.join(dir, `demo${i}.db`);
      const run = spawnSync(path.join(bin, "kelsec-demo"), ["--db", database, "--admin-password", "Pw-1", ...c.args],
                            { encoding: "utf8", timeout: 20000 });
      assert.equal(run.status, 1, run.stdout + run.stderr);
      assert.match(run.stderr, c.message);
      assert.ok(!existsSync(database), "no database was created");
      assert.ok(!run.stdout.includes("Created user"), run.stdout);
    }
  } finally {
    await running.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});
