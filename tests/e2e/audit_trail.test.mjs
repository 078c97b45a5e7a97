// The audit trail in Chromium: each kind of action done once through the demo's pages leaves
// exactly one entry with its actor and target; the audit page opens for SecurityAdmin holders
// only, filters, and exports CSV and JSON Lines; no password or hash is in the table or the files.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { startDemo, launchBrowser, signIn, clickAndWait, ADMIN_PASSWORD } from "./harness.mjs";
import { addUser, clickConfirmed, clickItem, openSecuritySettings, showTab } from "./security_trees.mjs";

const GROUPS = 1, MEMBERSHIP = 2;
const NEW_PASSWORD = "Adm1n-9#Xq-changed-Vt4";
let demo, browser;
before(async () => { demo = await startDemo(); browser = await launchBrowser(); });
after(async () => { await browser?.close(); await demo?.stop(); });

// The entries shown on the audit page, each as {seq, user, action, target, details}.
function entries(page) {
  return page.$$eval("#grdEntries tbody tr", (rows) => rows.map((row) => {
    const cells = [...row.querySelectorAll("td")].map((td) => td.textContent);
    return { seq: cells[0], user: cells[2], client: cells[3], action: cells[5], target: cells[6], details: cells[7] };
  }));
}

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent("download"), page.click(selector)]);
  return readFileSync(await file.path(), "utf8");
}

test("each kind of action leaves one entry, and the page and its exports show no secret", async () => {
  // A failed sign-in, then the administrator's work on the security settings.
  const failed = await browser.newPage();
  await signIn(failed, demo.url, "alice", "not-her-password");
  await failed.close();

  const page = await openSecuritySettings(browser, demo.url);
  await addUser(page, "erin", "Qz7#vLp-secret-Wd2");
  await clickItem(page, "tvUsers", "erin");
  await clickItem(page, "tvPermissions", "Export <all> & more");
  await clickAndWait(page, "#btAddPermisson");
  await clickItem(page, "tvUsers", "erin/Export <all> & more");
  await clickConfirmed(page, "#btRemovePermission", true);

  await showTab(page, GROUPS);
  await clickAndWait(page, "#btAddGroup");
  await page.fill("#edGroupName", "Audit <team>");
  await clickAndWait(page, "#cbOK");
  await showTab(page, MEMBERSHIP);
  await clickItem(page, "tvGroupMembers", "Audit <team>");
  await clickItem(page, "tvUserMembers", "erin");
  await clickAndWait(page, "#btAddPermMembers");
  await clickItem(page, "tvGroupMembers", "Audit <team>/erin");
  await clickConfirmed(page, "#btRemovePermMembers", true);
  await showTab(page, GROUPS);
  await clickItem(page, "tvGroups", "Audit <team>");
  await clickConfirmed(page, "#btRemoveGroup", true);
  await showTab(page, 0);
  await clickItem(page, "tvUsers", "erin");
  await clickConfirmed(page, "#btRemove", true);
  await clickAndWait(page, "#btClose");

  // The administrator's own password, then signing out.
  await clickAndWait(page, "#btChangePassword");
  await page.fill("#edCurrentPassword", ADMIN_PASSWORD);
  await page.fill("#edNewPassword", NEW_PASSWORD);
  await page.fill("#edConfirmPassword", NEW_PASSWORD);
  await clickAndWait(page, "#btOK");
  await clickAndWait(page, "#btLogout");

  // A user without SecurityAdmin has no audit page.
  const alicePassword = /sample user 'alice' with the password (\S+)/.exec(demo.output())[1];
  const alice = await browser.newPage();
  await signIn(alice, demo.url, "alice", alicePassword);
  assert.equal(await alice.isEnabled("#btAudit"), false);
  await alice.close();

  await signIn(page, demo.url, "admin", NEW_PASSWORD);
  await clickAndWait(page, "#btAudit");
  assert.equal(await page.title(), "Audit Trail");
  const shown = await entries(page);
  assert.ok(Number(shown[0].seq) > Number(shown[shown.length - 1].seq), "newest first");
  const expected = [
    ["signin.failure", "alice", "alice"], ["user.added", "admin", "erin"], ["user.removed", "admin", "erin"],
    ["permission.granted", "admin", "erin"], ["permission.revoked", "admin", "erin"],
    ["group.added", "admin", "Audit <team>"], ["group.removed", "admin", "Audit <team>"],
    ["member.added", "admin", "Audit <team>"], ["member.removed", "admin", "Audit <team>"],
    ["password.changed", "admin", "admin"], ["signout", "admin", "admin"],
  ];
  for (const [action, user, target] of expected) {
    const found = shown.filter((e) => e.action === action && e.target === target);
    assert.equal(found.length, 1, `${action} ${target}: ${JSON.stringify(found)}`);
    assert.equal(found[0].user, user, action);
    assert.equal(found[0].client, "127.0.0.1", action);
  }
  assert.match(shown.find((e) => e.action === "member.added").details, /"user":"erin"/);
  // admin signed in twice and alice once; nobody's session was ended by the server.
  assert.equal(shown.filter((e) => e.action === "signin.success" && e.target === "admin").length, 2);
  assert.equal(shown.filter((e) => e.action === "signin.success" && e.target === "alice").length, 1);
  assert.equal(shown.filter((e) => e.action === "session.ended").length, 0);

  // Filtering by action and target keeps only those entries.
  await page.fill("#edAction", "permission.granted");
  await page.fill("#edTarget", "erin");
  await clickAndWait(page, "#btFilter");
  assert.deepEqual((await entries(page)).map((e) => e.action), ["permission.granted"]);

  const csv = await download(page, "#btExportCsv");
  assert.equal(csv.split("\r\n").filter(Boolean).length, 2, csv);
  await clickAndWait(page, "#btClearFilter");
  const jsonl = await download(page, "#btExportJson");
  const lines = jsonl.trim().split("\n").map((l) => JSON.parse(l));
  assert.equal(lines.length, shown.length);
  await clickAndWait(page, "#btVerify");
  assert.match(await page.textContent("#lbStatus"), /The audit trail is intact: \d+ entries verified\./);

  const table = await page.content();
  for (const text of [table, csv, jsonl])
    for (const secret of ["Qz7#vLp-secret-Wd2", ADMIN_PASSWORD, NEW_PASSWORD, "not-her-password", "$argon2", alicePassword])
      assert.ok(!text.includes(secret), secret);
  await page.close();
});
