// On PostgreSQL a sign-in runs only the statements it needs: the schema is made once, when the
// server starts. Counted with pg_stat_statements on a throw-away server of the test's own.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, ADMIN_PASSWORD } from "./harness.mjs";
import { HttpSession } from "./http_session.mjs";
import { startPostgres } from "./pg_server.mjs";

let pg, demo;
before(async () => {
  pg = startPostgres({ settings: { shared_preload_libraries: "pg_stat_statements", "pg_stat_statements.track": "all" } });
  if (!pg) return;
  pg.query("CREATE EXTENSION pg_stat_statements");
  demo = await startDemo({ database: pg.url, sampleData: false });
});
after(async () => {
  await demo?.stop();
  pg?.remove();
});

// The statements the demo ran during Action, by the calls pg_stat_statements counted.
async function statementsOf(action) {
  pg.query("SELECT pg_stat_statements_reset()");
  await action();
  return pg.query("SELECT calls || ' ' || regexp_replace(query, '\\s+', ' ', 'g') FROM pg_stat_statements " +
                  "WHERE query NOT LIKE '%pg_stat_statements%'");
}
const total = (rows) => rows.reduce((sum, row) => sum + Number(row.split(" ")[0]), 0);

test("a sign-in runs a few statements and none of the schema's", async (t) => {
  if (!pg) return t.skip("PostgreSQL is not installed");
  const session = new HttpSession(demo.url);
  await session.get();
  // The first attempt also reads the users table's rows, which the process then shares.
  const first = await statementsOf(() => session.click("btLogin", { edUserName: "admin", edPassword: "wrong" }));
  const wrong = await statementsOf(() => session.click("btLogin", { edUserName: "admin", edPassword: "wrong again" }));
  const right = await statementsOf(() => session.click("btLogin", { edUserName: "admin", edPassword: ADMIN_PASSWORD }));
  console.log(`statements of the first wrong sign-in: ${total(first)}\n  ${first.join("\n  ")}`);
  console.log(`statements of a wrong sign-in: ${total(wrong)}\n  ${wrong.join("\n  ")}`);
  console.log(`statements of a sign-in: ${total(right)}\n  ${right.join("\n  ")}`);
  // The audit trail's entry of a failure is one call of the schema's append function (the server's
  // first entry may take a second, to learn the newest entry); the function's own statements (the
  // chain's lock, the newest entry, the append) run inside it and are counted apart. The sign-in
  // reads the users table's layout with its change counter.
  for (const row of [...first, ...wrong, ...right]) assert.doesNotMatch(row, /^\d+ CREATE /i);
  const nested = (row) => /FROM "audit_log" l |INSERT INTO "audit_log"|pg_advisory_xact_lock/.test(row);
  for (const row of [...first, ...wrong, ...right].filter((r) => !nested(r))) assert.doesNotMatch(row, /pg_advisory/i);
  const appends = (rows) => total(rows.filter((r) => /audit_log_append/.test(r)));
  assert.ok(appends(first) >= 1 && appends(first) <= 2, first.join("\n"));
  assert.equal(appends(wrong), 1, wrong.join("\n"));
  const sent = (rows) => total(rows.filter((r) => !nested(r)));
  assert.ok(sent(first) <= 5 && sent(wrong) <= 5, `wrong sign-ins sent ${sent(first)}, then ${sent(wrong)} statements`);
  // Counting the function's own statements too, a wrong sign-in after the first stays within 5.
  assert.ok(total(wrong) <= 5, `a wrong sign-in ran ${total(wrong)} statements, nested ones included`);
});
