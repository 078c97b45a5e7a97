// Starts kelsec-demo on a fresh database and a free port, and Chromium through Playwright.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

export const bin = process.env.KELSEC_BIN ?? path.resolve(import.meta.dirname, "../../build/bin");
export const ADMIN_PASSWORD = "Adm1n-e2e-secret";

// adminPassword: given with the flag; null leaves it to the environment or to the demo. args: more
// command-line options.
// database: a file to use (and keep) instead of a fresh one, or a PostgreSQL connection string.
export async function startDemo({ sampleData = true, adminPassword = ADMIN_PASSWORD, env = {}, args: more = [],
                                  database: kept = null } = {}) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-"));
  const database = kept ?? path.join(dir, "demo.db");
  const args = ["--db", database, "--port", "0", ...more];
  if (adminPassword !== null) args.push("--admin-password", adminPassword);
  if (sampleData) args.push("--sample-data");
  return { ...(await startServer("kelsec-demo", args, dir, env)), database };
}

// The web framework's own test pages (tests/web/test_pages.cpp) behind the real server.
export async function startTestPages() {
  return startServer("kel-web-testserver", [], mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-")));
}

// The example application built against the installed package (examples/settings_site), at
// KELSEC_EXAMPLE_BIN; it serves until its input ends.
export async function startExample(adminPassword) {
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-e2e-"));
  return startServer("settings-site", [path.join(dir, "site.db"), "0"], dir, { SITE_ADMIN_PASSWORD: adminPassword },
                     process.env.KELSEC_EXAMPLE_BIN);
}

// Its input is a pipe that stays open until the server is stopped.
async function startServer(program, args, dir, env = {}, executable = path.join(bin, program)) {
  const childEnv = { ...process.env, ...env };
  if (!("KELSEC_ADMIN_PASSWORD" in env)) delete childEnv.KELSEC_ADMIN_PASSWORD;
  // In its scratch folder: what a server keeps beside itself by default (an audit key) stays there.
  const proc = spawn(executable, args, { stdio: ["pipe", "pipe", "pipe"], env: childEnv, cwd: dir });
  let log = "";
  proc.stderr.on("data", (d) => { log += d; });
  let out = "";
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(program + " did not start: " + out + log)), 20000);
    proc.stdout.on("data", (d) => {
      out += d;
      const m = /Listening on (https?:\/\/\S+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    proc.on("exit", (code) => reject(new Error(`${program} exited with ${code}: ${out}${log}`)));
  });
  return {
    url,
    pid: proc.pid,
    log: () => log,
    // The log once it holds a line that matches: the server writes its log on a thread of its
    // own, a moment after the answer.
    async logged(pattern, timeoutMs = 5000) {
      for (const end = Date.now() + timeoutMs; !pattern.test(log) && Date.now() < end;) {
        await new Promise((r) => setTimeout(r, 20));
      }
      return log;
    },
    output: () => out,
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
  await clickAndWait(page, "#btLogin");
}

// Clicks a control whose click goes to the server, and waits until the answer is on the page,
// patched in place or loaded again.
export async function clickAndWait(page, selector) {
  await page.click(selector);
  await settled(page);
}

// Presses a key whose action goes to the server, and waits as clickAndWait does.
export async function pressAndWait(page, key) {
  await page.keyboard.press(key);
  await settled(page);
}

// Waits until the page's runtime has no request under way (across a reload, if one comes).
export async function settled(page) {
  for (;;) {
    try {
      await page.waitForFunction(() => document.readyState === "complete" && document.documentElement.dataset.kelState === "idle");
      return;
    } catch (e) {
      if (!/context was destroyed|navigat/i.test(e.message)) throw e;
    }
  }
}
