// Load over two kelsec-demo servers on one PostgreSQL database: sessions on both add users and
// groups with names from small pools, so that the same name is often added on both servers at
// once. Every acknowledged addition (the security page came back without an error) is kept in a
// model; afterwards the database holds exactly the acknowledged rows, each once: no acknowledged
// write lost, none duplicated, none acknowledged twice.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, ADMIN_PASSWORD } from "./harness.mjs";
import { HttpSession } from "./http_session.mjs";
import { startPostgres } from "./pg_server.mjs";

const SESSIONS_PER_SERVER = 8;
const ACTIONS = 15;

let pg, servers = [];
before(async () => {
  pg = startPostgres();
  if (!pg) return;
  servers.push(await startDemo({ database: pg.url, sampleData: false }));
  servers.push(await startDemo({ database: pg.url, sampleData: false }));
});
after(async () => {
  for (const s of servers) await s.stop();
  pg?.remove();
});

const reasons = {};
const title = (html) => /<title>([^<]*)<\/title>/.exec(html)?.[1];

// Adds a user or a group through its page; answers whether the addition was acknowledged.
async function add(session, kind, name) {
  let page = await session.click(kind === "user" ? "btAddUser" : "btAddGroup");
  assert.equal(page.status, 200);
  const values = kind === "user"
    ? { edUserName: name, edFullName: name, edPassword: "E2e-pass-L-7k", edVerify: "E2e-pass-L-7k" }
    : { edGroupName: name, edGroupDescription: name };
  page = await session.click("cbOK", values);
  if (title(page.html) === "Security Settings") return true;
  const reason = /id="kel-error" role="alert">([^<]+)</.exec(page.html)?.[1];
  assert.ok(reason, "a refused addition says why");
  reasons[reason] = (reasons[reason] ?? 0) + 1;
  page = await session.click("btCancel");
  assert.equal(title(page.html), "Security Settings");
  return false;
}

test("acknowledged additions on two servers are stored exactly once each", async (t) => {
  if (!pg) return t.skip("PostgreSQL is not installed");
  const sessions = [];
  // One at a time: sign-ins of one user at the same moment race for its access stamp.
  for (const server of servers)
    for (let i = 0; i < SESSIONS_PER_SERVER; i++) {
      const s = new HttpSession(server.url);
      await s.signIn("admin", ADMIN_PASSWORD);
      const page = await s.click("btSecurity");
      assert.equal(title(page.html), "Security Settings");
      sessions.push(s);
    }
  const acknowledged = { user: [], group: [] };
  let seed = 12345;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return Math.floor(seed / 65536) % n; };
  await Promise.all(sessions.map(async (s) => {
    for (let i = 0; i < ACTIONS; i++) {
      const kind = random(3) === 0 ? "group" : "user";
      const name = `${kind}${random(kind === "user" ? 40 : 15)}`;
      if (await add(s, kind, name)) acknowledged[kind].push(name);
    }
  }));
  for (const kind of ["user", "group"]) {
    const names = acknowledged[kind];
    assert.equal(new Set(names).size, names.length, `a ${kind} name acknowledged twice: ${names.sort().join(" ")}`);
  }
  const users = pg.query(`SELECT "UserName" FROM users WHERE "UserName" <> 'admin' ORDER BY 1`);
  const groups = pg.query(`SELECT "GroupName" FROM groups ORDER BY 1`);
  assert.deepEqual(users, [...acknowledged.user].sort());
  assert.deepEqual(groups, [...acknowledged.group].sort());
  assert.ok(acknowledged.user.length > 10, "enough additions went through to tell: " + JSON.stringify({ acknowledged, reasons }));
});
