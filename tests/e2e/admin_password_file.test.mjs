// The administrator's password from a file, which other local users cannot read in the process
// list as they can a command-line flag; --help says so.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { startDemo } from "./harness.mjs";
import { HttpSession } from "./http_session.mjs";

const bin = process.env.KELSEC_BIN ?? path.resolve(import.meta.dirname, "../../build/bin");
let dir;
before(() => { dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-pwfile-")); });
after(() => { rmSync(dir, { recursive: true, force: true }); });

test("--admin-password-file gives the password of a new database's admin, its first line only", async () => {
  const file = path.join(dir, "admin.pw");
  writeFileSync(file, "From-file-77\r\nsecond line\n", { mode: 0o600 });
  const demo = await startDemo({ sampleData: false, adminPassword: null, args: ["--admin-password-file", file] });
  try {
    assert.match((await new HttpSession(demo.url).signIn("admin", "From-file-77")).html, /Signed in as admin/);
    assert.ok(!demo.output().includes("From-file-77"), "a given password is not printed");
  } finally {
    await demo.stop();
  }
});

test("--help warns that the password flag is visible to other local users", () => {
  const help = execFileSync(path.join(bin, "kelsec-demo"), ["--help"]).toString().replace(/\s+/g, " ");
  assert.match(help, /--admin-password-file/);
  assert.match(help, /Other local users can read it in the process list/);
});
