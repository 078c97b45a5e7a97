// A page changed in kelsec-designer reaches the demo: the designer's batch mode renames the main
// page's Save button and saves the layout; the demo started with --layouts on that folder serves it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { bin, startDemo, launchBrowser, signIn } from "./harness.mjs";

const layouts = path.resolve(import.meta.dirname, "../../apps/demo/layouts");

test("a main page saved by the designer is served by the demo on its next start", async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-layouts-"));
  try {
    for (const f of ["TMainForm.dfm", "TSecurityData.dfm"]) copyFileSync(path.join(layouts, f), path.join(dir, f));
    const script = path.join(dir, "rename.kds");
    writeFileSync(script, `open '${path.join(dir, "TSecurityData.dfm")}'\nopen '${path.join(dir, "TMainForm.dfm")}'\n` +
                          "select btSampleSave\nset Caption 'Store'\nsave\n");
    execFileSync(path.join(bin, "kelsec-designer"), ["--batch", script], {
      env: { ...process.env, QT_QPA_PLATFORM: "offscreen" }, stdio: "pipe" });
    rmSync(script);

    const demo = await startDemo({ args: ["--layouts", dir] });
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      await signIn(page, demo.url);
      assert.equal((await page.textContent("#btSampleSave")).trim(), "Store");
      assert.equal(await page.isDisabled("#btSecurity"), false, "the rest of the page works as before");
    } finally {
      await browser.close();
      await demo.stop();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
