// Sign-in abuse control over HTTP, with clients on several loopback addresses: a guesser slows
// only themselves. A refused attempt is answered at once without hashing; the real user on
// another address signs in at the first try; a crowd behind one address signs in together; a
// flood of anonymous requests evicts no visitor; one user's sessions never crowd out another's.
// The throttle's defaults are the ones in force (1 s doubling up to 30 s).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { startDemo, ADMIN_PASSWORD } from "./harness.mjs";
import { HttpSession } from "./http_session.mjs";

const CROWD = 20;
const crowdUser = (i) => "crowd" + String(i).padStart(2, "0");

let demo, dir;
before(async () => {
  // A demo database with CROWD more users whose password is the administrator's.
  dir = mkdtempSync(path.join(os.tmpdir(), "kelsec-throttle-"));
  const database = path.join(dir, "demo.db");
  await (await startDemo({ sampleData: false, database })).stop();
  const rows = Array.from({ length: CROWD }, (_, i) => `('${crowdUser(i + 1)}')`).join(",");
  execFileSync("sqlite3", [database, `WITH names(n) AS (VALUES ${rows}) INSERT INTO users (UserName, Password, Enabled) ` +
                                     `SELECT n, (SELECT Password FROM users WHERE UserName = 'admin'), 1 FROM names`]);
  // A hundred sessions and more of one address each keep a connection open.
  demo = await startDemo({ sampleData: false, database, args: ["--max-connections-per-address", "400"] });
});
after(async () => {
  await demo?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

const message = (html) => /id="lbMessage"[^>]*>([^<]*)</.exec(html)?.[1];
const signedIn = (page, user) => page.html.includes("Signed in as " + user);

async function timedSignIn(user, address) {
  const session = new HttpSession(demo.url, { localAddress: address });
  const start = performance.now();
  const page = await session.signIn(user, ADMIN_PASSWORD);
  return { session, page, ms: performance.now() - start };
}

// Milliseconds the server took for each POST / from Address, from the access log.
function postTimes(address) {
  const pattern = new RegExp(`^\\S+ ${address.replaceAll(".", "\\.")} POST / \\d+ \\d+ ([\\d.]+)ms`, "gm");
  return [...demo.log().matchAll(pattern)].map((m) => Number(m[1]));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rssKiB = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${demo.pid}/status`, "utf8"))[1]);

test("a guesser of admin's password on one address neither locks admin out nor makes the server hash", async () => {
  const baseline = await timedSignIn(crowdUser(CROWD), "127.0.0.3");
  assert.ok(signedIn(baseline.page, crowdUser(CROWD)));

  let refused = 0, wrong = 0;
  const guessers = Array.from({ length: 10 }, async (_, g) => {
    const guesser = new HttpSession(demo.url, { localAddress: "127.0.0.2" });
    await guesser.get();
    for (let i = 0; i < 100; i++) {
      const text = message((await guesser.click("btLogin", { edUserName: "admin", edPassword: `wrong-${g}-${i}` })).html);
      if (text === "The user name or password is not correct.") wrong++;
      else if (/^Too many failed sign-ins\. Try again in \d+ seconds\.$/.test(text)) refused++;
      else assert.fail("unexpected answer: " + text);
    }
    guesser.close();
  });
  const started = performance.now();
  await new Promise((r) => setTimeout(r, 200));
  const admin = await timedSignIn("admin", "127.0.0.1");
  await Promise.all(guessers);
  const elapsed = performance.now() - started;

  // The access log's lines reach the test a little after their answers.
  let times = postTimes("127.0.0.2");
  for (let i = 0; i < 100 && times.length < 1000; i++) {
    await new Promise((r) => setTimeout(r, 50));
    times = postTimes("127.0.0.2");
  }
  const refusedTimes = [...times].sort((a, b) => a - b).slice(0, refused);
  console.log(`1000 guesses in ${elapsed.toFixed(0)} ms: ${wrong} checked, ${refused} refused (server time median ` +
              `${median(refusedTimes)} ms, most ${refusedTimes.at(-1)} ms); admin signed in in ${admin.ms.toFixed(0)} ms ` +
              `against ${baseline.ms.toFixed(0)} ms on an idle server`);
  assert.ok(signedIn(admin.page, "admin"), "admin was kept out: " + message(admin.page.html));
  assert.ok(admin.ms < 5 * baseline.ms + 2000, `admin waited ${admin.ms} ms`);
  assert.equal(wrong + refused, 1000);
  assert.ok(wrong <= 30, `${wrong} guesses were checked`);
  assert.equal(times.length, 1000);
  assert.ok(median(refusedTimes) < 5, "a refused guess took time on the server");
  const log = demo.log();
  assert.match(log, /sign-in throttled for \d+ s: user "admin" from 127\.0\.0\.2/);
  assert.ok(!log.includes("wrong-"), "a typed password reached the log");
});

test("a crowd behind one address signs in at once, and so do four sign-ins of one user", async () => {
  const one = await timedSignIn(crowdUser(1), "127.0.0.4");
  assert.ok(signedIn(one.page, crowdUser(1)));
  const started = performance.now();
  const crowd = await Promise.all(Array.from({ length: CROWD }, (_, i) => timedSignIn(crowdUser(i + 1), "127.0.0.5")));
  const elapsed = performance.now() - started;
  console.log(`${CROWD} sign-ins at once from one address: ${elapsed.toFixed(0)} ms (one alone ${one.ms.toFixed(0)} ms)`);
  crowd.forEach((c, i) => assert.ok(signedIn(c.page, crowdUser(i + 1)), `${crowdUser(i + 1)}: ${message(c.page.html)}`));
  // Two hashing threads: CROWD hashes take about CROWD / 2 times one sign-in; the margin is wide.
  assert.ok(elapsed < CROWD * one.ms + 3000, `the crowd took ${elapsed} ms`);

  const same = await Promise.all(Array.from({ length: 4 }, () => timedSignIn(crowdUser(2), "127.0.0.6")));
  same.forEach((c) => assert.ok(signedIn(c.page, crowdUser(2)), message(c.page.html)));
});

test("a flood of anonymous requests from one address evicts no visitor of another", async () => {
  const visitor = new HttpSession(demo.url, { localAddress: "127.0.0.1" });
  await visitor.get();
  const flood = async (count) => {
    await Promise.all(Array.from({ length: 16 }, async () => {
      const client = new HttpSession(demo.url, { localAddress: "127.0.0.2" });
      for (let i = 0; i < count / 16; i++) {
        client.cookie = "";
        assert.equal((await client.get()).status, 200);
      }
      client.close();
    }));
  };
  await flood(1600);  // the address's quota of guests filled, the allocator warmed up
  const before = rssKiB();
  await flood(20000);
  const grown = (rssKiB() - before) / 1024;
  const page = await visitor.click("btLogin", { edUserName: crowdUser(3), edPassword: ADMIN_PASSWORD });
  console.log(`20,000 anonymous requests: resident memory grew by ${grown.toFixed(1)} MiB`);
  assert.ok(signedIn(page, crowdUser(3)), "the visitor's sign-in failed: " + (message(page.html) ?? page.html.slice(0, 300)));
  assert.ok(grown < 16, `memory grew by ${grown} MiB`);
});

test("one user's 101st session ends that user's oldest, and the administrator still signs in", async () => {
  const sessions = [(await timedSignIn(crowdUser(4), "127.0.0.7")).session];
  for (let made = 1; made < 101; made += 4) {
    const signed = await Promise.all(Array.from({ length: Math.min(4, 101 - made) }, () => timedSignIn(crowdUser(4), "127.0.0.7")));
    for (const s of signed) assert.ok(signedIn(s.page, crowdUser(4)), message(s.page.html));
    sessions.push(...signed.map((s) => s.session));
  }
  const first = await sessions[0].get();
  assert.match(first.html, /id="edUserName"/, "the oldest session was not ended");
  for (const s of sessions.slice(1)) assert.ok(signedIn(await s.get(), crowdUser(4)));
  const logLine = /session ended: its user signed in once more at the cap of sessions per user: crowd04/;
  assert.match(await demo.logged(logLine), logLine);
  // The audit trail has each ended session once, with the reason and the address of its client:
  // the first of these and the one crowd04 signed in with from 127.0.0.5 in the crowd.
  const ended = () => execFileSync("sqlite3", ["-readonly", path.join(dir, "demo.db"),
    "SELECT ClientAddress || ' ' || Details FROM audit_log WHERE Action = 'session.ended' AND Target = 'crowd04' ORDER BY Seq"])
    .toString().trim().split("\n").filter(Boolean);
  for (let i = 0; i < 50 && ended().length < 2; i++) await new Promise((r) => setTimeout(r, 100));
  const reason = ' {"reason":"its user signed in once more at the cap of sessions per user"}';
  assert.deepEqual(ended(), ["127.0.0.5" + reason, "127.0.0.7" + reason]);
  const admin = await timedSignIn("admin", "127.0.0.7");
  assert.ok(signedIn(admin.page, "admin"));
});

// Opens Change Password and cancels it: two clicks with their pages; answers the milliseconds.
async function clickCycle(session) {
  const start = performance.now();
  const opened = await session.click("btChangePassword");
  assert.match(opened.html, /id="edNewPassword"/);
  const back = await session.click("btCancel");
  assert.match(back.html, /Signed in as admin/);
  return performance.now() - start;
}

test("a signed-in session's clicks stay fast while guesses come in from other addresses", async () => {
  const { session: admin } = await timedSignIn("admin", "127.0.0.1");
  const idle = [];
  for (let i = 0; i < 40; i++) idle.push(await clickCycle(admin));
  let guessing = true;
  // Eight guessers, each on an address of its own so that some of their guesses are checked,
  // together at about 100 guesses a second, as in the lockout test.
  const guessers = Array.from({ length: 8 }, async (_, g) => {
    const guesser = new HttpSession(demo.url, { localAddress: `127.0.1.${g + 1}` });
    await guesser.get();
    for (let i = 0; guessing; i++) {
      await guesser.click("btLogin", { edUserName: "admin", edPassword: `guess-${g}-${i}` });
      await new Promise((r) => setTimeout(r, 80));
    }
    guesser.close();
  });
  const busy = [];
  for (let i = 0; i < 40; i++) busy.push(await clickCycle(admin));
  guessing = false;
  await Promise.all(guessers);
  // Medians: a machine busy with other work delays single cycles by far more than the guesses do.
  const ratio = median(busy) / median(idle);
  console.log(`signed-in click cycle ${median(idle).toFixed(1)} ms idle, ${median(busy).toFixed(1)} ms while guessed at, ` +
              `ratio ${ratio.toFixed(2)}`);
  assert.ok(ratio < 4, `signed-in clicks slowed ${ratio.toFixed(2)} times`);
});

test("an unknown user and a wrong password get the same answer", async () => {
  const unknown = await new HttpSession(demo.url).signIn("nobody-here", "whatever");
  const wrong = await new HttpSession(demo.url).signIn("admin", "whatever");
  assert.equal(message(unknown.html), message(wrong.html));
  const logLine = /sign-in failed: user "nobody-here" from 127\.0\.0\.1/;
  assert.match(await demo.logged(logLine), logLine);
});
