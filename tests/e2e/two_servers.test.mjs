// Two kelsec-demo servers on one PostgreSQL database (a throw-away server of the test's own):
// what one server writes, the other shows at its next request; a right taken away on one is
// refused by the other at its next check; the same user edited on both at once keeps one edit
// whole and the other page shows the database's message; while the database is away a request
// gets a clear error on its page and the session goes on, and after it is back the next one works.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, launchBrowser, signIn, clickAndWait } from "./harness.mjs";
import { outline, clickItem, clickConfirmed, openSecuritySettings, addUser } from "./security_trees.mjs";
import { startPostgres } from "./pg_server.mjs";

let pg, one, two, browser;
before(async () => {
  pg = startPostgres();
  if (!pg) return;
  one = await startDemo({ database: pg.url });
  two = await startDemo({ database: pg.url, sampleData: false });
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await one?.stop();
  await two?.stop();
  pg?.remove();
});

test("a user added on one server is listed on the other's security page at its next request", async (t) => {
  if (!pg) return t.skip("PostgreSQL is not installed");
  // The security page reads the rows when it opens: B is signed in on its main page meanwhile.
  const a = await openSecuritySettings(browser, one.url);
  const b = await browser.newPage();
  await signIn(b, two.url);
  await addUser(a, "gina", "E2e-pass-G-7k");
  await clickAndWait(b, "#btSecurity");
  const users = await outline(b, "tvUsers");
  assert.ok(users.includes("alice"), "the sample data of server one is on server two");
  assert.ok(users.includes("gina"));
  await a.close();
  await b.close();
});

test("a permission revoked on one server is refused by the other at its next check", async (t) => {
  if (!pg) return t.skip("PostgreSQL is not installed");
  const a = await openSecuritySettings(browser, one.url);
  await addUser(a, "hank", "E2e-pass-H-7k");
  await clickItem(a, "tvUsers", "hank");
  await clickItem(a, "tvPermissions", "SecurityAdmin");
  await clickAndWait(a, "#btAddPermisson");

  const context = await browser.newContext();
  const hank = await context.newPage();
  await signIn(hank, two.url, "hank", "E2e-pass-H-7k");
  await clickAndWait(hank, "#btSecurity");
  assert.equal(await hank.locator("#btAddUser").count(), 1, "the security settings are open on server two");

  await clickItem(a, "tvUsers", "hank/SecurityAdmin");
  await clickConfirmed(a, "#btRemovePermission", true);
  await clickAndWait(hank, "#btAddUser");
  assert.equal(await hank.locator("#edVerify").count(), 0, "the add-user page did not open");
  assert.match(await hank.textContent("#kel-error"), /no longer hold the permission/);
  await context.close();
  await a.close();
});

test("the same user edited on both servers at once keeps one edit whole; the other page shows the database's message", async (t) => {
  if (!pg) return t.skip("PostgreSQL is not installed");
  const a = await openSecuritySettings(browser, one.url);
  await addUser(a, "iris", "E2e-pass-I-7k");
  const b = await openSecuritySettings(browser, two.url);
  for (const [page, name] of [[a, "Iris from one"], [b, "Iris from two"]]) {
    await clickItem(page, "tvUsers", "iris");
    await clickAndWait(page, "#btEditUser");
    await page.fill("#edFullName", name);
    await page.fill("#edPassword", name.replaceAll(" ", "-").replace("Iris", "E2e"));
    await page.fill("#edVerify", name.replaceAll(" ", "-").replace("Iris", "E2e"));
  }
  await Promise.all([clickAndWait(a, "#cbOK"), clickAndWait(b, "#cbOK")]);
  const titles = [await a.title(), await b.title()];
  assert.deepEqual([...titles].sort(), ["Edit User", "Security Settings"], titles.join(", "));
  const [winner, loser] = titles[0] === "Security Settings" ? [a, b] : [b, a];
  assert.match(await loser.textContent("#kel-error"), /The record was changed or deleted by another user\./);
  const kept = winner === a ? "Iris from one" : "Iris from two";

  // The stored row is the winner's whole: its full name, and its password signs in.
  await clickItem(winner, "tvUsers", "iris");
  await clickAndWait(winner, "#btEditUser");
  assert.equal(await winner.inputValue("#edFullName"), kept);
  await clickAndWait(winner, "#btCancel");
  const context = await browser.newContext();
  const iris = await context.newPage();
  await signIn(iris, two.url, "iris", kept.replaceAll(" ", "-").replace("Iris", "E2e"));
  assert.equal(await iris.locator("#lbWelcome").count(), 1);
  await context.close();
  await a.close();
  await b.close();
});

test("while the database is away a request gets a clear error and the session goes on; after it is back the next request works", async (t) => {
  if (!pg) return t.skip("PostgreSQL is not installed");
  const a = await openSecuritySettings(browser, one.url);
  pg.stop();
  try {
    await clickItem(a, "tvUsers", "alice");
    const error = await a.textContent("#kel-error");
    assert.match(error, /The database is not reachable/);
    assert.doesNotMatch(error, /socket|\/tmp/, "no path reaches the browser");
  } finally {
    pg.start();
  }
  await clickItem(a, "tvUsers", "alice");
  assert.equal(await a.textContent("#kel-error"), "");
  await addUser(a, "jack", "E2e-pass-J-7k");
  const b = await openSecuritySettings(browser, two.url);
  assert.ok((await outline(b, "tvUsers")).includes("jack"));
  await a.close();
  await b.close();
});
