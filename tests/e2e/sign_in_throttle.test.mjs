// Sign-in throttling over HTTP: after a few failures for one user name (and for one address) each
// further attempt waits a doubling delay, attempts in parallel wait their turn, and the answer
// says nothing about whether the user exists. Hashing and waiting hold no request thread, so a
// signed-in session's clicks stay about as fast as on an idle server. Small delays (5 ms doubling
// up to 50 ms) keep the run short; the schedule is the one the defaults (1 s up to 30 s) follow.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startDemo, ADMIN_PASSWORD } from "./harness.mjs";
import { HttpSession } from "./http_session.mjs";

const FIRST_DELAY = 5, MAX_DELAY = 50, FREE_PER_USER = 3, FREE_PER_ADDRESS = 10;
const GUESSES = 200, GUESSERS = 8;

let demo;
before(async () => {
  demo = await startDemo({ sampleData: false, args: ["--sign-in-delay-ms", String(FIRST_DELAY), "--sign-in-max-delay-ms", String(MAX_DELAY)] });
});
after(async () => { await demo?.stop(); });

// The least time that Count failed attempts for one user name from one address can take: each
// key's attempts are answered one after another, each after its own delay.
function throttleFloor(count, free) {
  let total = 0;
  for (let i = free; i < count; i++) total += Math.min(MAX_DELAY, FIRST_DELAY * 2 ** (i - free));
  return total;
}

const message = (html) => /id="lbMessage"[^>]*>([^<]*)</.exec(html)?.[1];

// Opens Change Password and cancels it: two clicks with their pages; answers the milliseconds.
async function clickCycle(session) {
  const start = performance.now();
  const opened = await session.click("btChangePassword");
  assert.match(opened.html, /id="edNewPassword"/);
  const back = await session.click("btCancel");
  assert.match(back.html, /Signed in as admin/);
  return performance.now() - start;
}

const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

test("wrong passwords are throttled while a signed-in session's clicks stay fast", async () => {
  const admin = new HttpSession(demo.url);
  assert.match((await admin.signIn("admin", ADMIN_PASSWORD)).html, /Signed in as admin/);
  const idle = [];
  for (let i = 0; i < 20; i++) idle.push(await clickCycle(admin));

  const started = performance.now();
  let answered = 0, flooding = true;
  const guessers = Array.from({ length: GUESSERS }, async (_, g) => {
    const guesser = new HttpSession(demo.url);
    await guesser.get();
    for (let i = g; i < GUESSES; i += GUESSERS) {
      const page = await guesser.click("btLogin", { edUserName: "admin", edPassword: "wrong-" + i });
      assert.equal(message(page.html), "The user name or password is not correct.");
      answered++;
    }
  });
  const busy = [];
  const clicks = (async () => { while (flooding) busy.push(await clickCycle(admin)); })();
  await Promise.all(guessers);
  const elapsed = performance.now() - started;
  flooding = false;
  await clicks;

  const floor = Math.max(throttleFloor(GUESSES, FREE_PER_USER), throttleFloor(GUESSES, FREE_PER_ADDRESS));
  const ratio = mean(busy) / mean(idle);
  console.log(`${GUESSES} wrong passwords from ${GUESSERS} sessions: ${elapsed.toFixed(0)} ms (throttle floor ${floor} ms); ` +
              `signed-in click cycle ${mean(idle).toFixed(1)} ms idle, ${mean(busy).toFixed(1)} ms meanwhile ` +
              `(${busy.length} cycles), ratio ${ratio.toFixed(2)}`);
  assert.equal(answered, GUESSES);
  assert.ok(elapsed >= floor, `answered in ${elapsed} ms, faster than the throttle allows (${floor} ms)`);
  assert.ok(ratio < 4, `signed-in clicks slowed ${ratio.toFixed(2)} times`);

  const log = demo.log();
  assert.match(log, /sign-in failed: user "admin" from 127\.0\.0\.1/);
  assert.match(log, /sign-in throttled: user "admin" from 127\.0\.0\.1/);
  assert.ok(!log.includes("wrong-"), "a typed password reached the log");
});

test("an unknown user and a wrong password get the same answer", async () => {
  const unknown = await new HttpSession(demo.url).signIn("nobody-here", "whatever");
  const wrong = await new HttpSession(demo.url).signIn("admin", "whatever");
  assert.equal(message(unknown.html), message(wrong.html));
  assert.match(demo.log(), /sign-in failed: user "nobody-here" from 127\.0\.0\.1/);
});
