// Starts kelsec-demo on a fresh database and a free port, and Chromium through Playwright.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const bin = process.env.KELSEC_BIN ?? path.resolve(import.meta.dirname, "../../build/bin");
export const ADMIN_PASSWORD = "Adm1n-e2e-secret";

export async function startDemo({ sampleData = true, extraArgs = [] } = {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-"));
  const args = ["--db", path.join(dir, "demo.db"), "--port", "0", "--admin-password", ADMIN_PASSWORD, ...extraArgs];
  if (sampleData) args.push("--sample-data");
  return startServer("kelsec-demo", args, dir);
}

// The web framework's own test pages (tests/web/test_pages.cpp) behind the real server.
export async function startTestPages() {
  return startServer("kel-web-testserver", [], mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-")));
}

async function startServer(program, args, dir) {
  const proc = spawn(path.join(bin, program), args, { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  proc.stderr.on("data", (d) => { log += d; });
  const url = await new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error(program + " did not start: " + out + log)), 20000);
    proc.stdout.on("data", (d) => {
      out += d;
      const m = /Listening on (http:\/\/\S+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on("exit", (code) => reject(new Error(`${program} exited with ${code}: ${out}${log}`)));
  });
  return {
    url,
    log: () => log,
    async stop() {
      const exited = new Promise((r) => proc.once("exit", r));
      proc.kill("SIGTERM");
      await exited;
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}

export async function signIn(page, url, user = "admin", password = ADMIN_PASSWORD) {
  await page.goto(url);
  await page.fill("#edUserName", user);
  await page.fill("#edPassword", password);
  await Promise.all([page.waitForNavigation(), page.click("#btLogin")]);
}

// Clicks a control whose click reloads the page, and waits for the new page.
export async function clickAndWait(page, selector) {
  await Promise.all([page.waitForNavigation(), page.click(selector)]);
}
