// The demo over HTTPS (--tls-cert, --tls-key) with a throw-away self-signed certificate, which
// Chromium is told to accept: signing in, the security settings and a tree click work as over
// HTTP; the session cookie is Secure, answers carry Strict-Transport-Security, and plain HTTP on
// the port gets no answer.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";

let demo, browser, certDir;
before(async () => {
  certDir = mkdtempSync(path.join(os.tmpdir(), "kelsec-tls-"));
  const cert = path.join(certDir, "cert.pem"), key = path.join(certDir, "key.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                           "-days", "1", "-subj", "/CN=localhost", "-keyout", key, "-out", cert], { stdio: "ignore" });
  demo = await startDemo({ args: ["--tls-cert", cert, "--tls-key", key] });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await demo?.stop();
  if (certDir) rmSync(certDir, { recursive: true, force: true });
});

test("a signed-in session works over HTTPS with a Secure cookie and Strict-Transport-Security", async () => {
  assert.match(demo.url, /^https:\/\//);
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  const page = await context.newPage();
  const first = await page.goto(demo.url);
  assert.equal(first.headers()["strict-transport-security"], "max-age=31536000");
  await signIn(page, demo.url);
  assert.match(await page.textContent("#lbWelcome"), /Signed in as admin/);
  const cookie = (await context.cookies()).find((c) => c.name === "kelsession");
  assert.ok(cookie.secure, "the session cookie is not Secure");
  assert.ok(cookie.httpOnly);

  await clickAndWait(page, "#btSecurity");
  assert.equal(await page.title(), "Security Settings");
  await clickAndWait(page, "#tvUsers2");
  assert.equal(await page.locator('#tvUsers2 > span[style="background-color:blue"]').count(), 1);
  await context.close();
});

test("plain HTTP on the HTTPS port is not answered", async () => {
  const plain = demo.url.replace(/^https:/, "http:");
  await assert.rejects(fetch(plain, { signal: AbortSignal.timeout(5000) }));
});
