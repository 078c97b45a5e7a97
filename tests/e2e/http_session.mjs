// One browser session spoken over plain HTTP, without a browser: the session cookie, and the CSRF
// token and page number of the last page, as kel.js would send them. localAddress: the client
// address to connect from (any 127.x.y.z works on Linux's loopback).
import http from "node:http";

export class HttpSession {
  constructor(url, { localAddress } = {}) {
    this.url = url; this.cookie = ""; this.csrf = ""; this.page = "";
    this.agent = new http.Agent({ keepAlive: true, localAddress });
  }

  async get() {
    const response = await this.request("GET");
    const html = response.body;
    this.csrf = /name="_csrf" value="([^"]*)"/.exec(html)?.[1] ?? "";
    this.page = /name="_page" value="([^"]*)"/.exec(html)?.[1] ?? "";
    return { status: response.status, html };
  }

  // A click (or another event) of the last page, with input values by control name; answers the
  // status (303 when it ran or was ignored).
  async event(control, values = {}, { event = "click", arg = "" } = {}) {
    const body = new URLSearchParams({ _csrf: this.csrf, _page: this.page, _control: control, _event: event, _arg: arg });
    for (const [name, value] of Object.entries(values)) body.append("v." + name, value);
    return (await this.request("POST", body.toString())).status;
  }

  // The event and the page it leads to, as a browser follows the 303.
  async click(control, values = {}) {
    const status = await this.event(control, values);
    return { status, ...(await this.get()) };
  }

  async signIn(user, password) {
    await this.get();
    return this.click("btLogin", { edUserName: user, edPassword: password });
  }

  close() { this.agent.destroy(); }

  request(method, body) {
    const headers = this.cookie ? { Cookie: "kelsession=" + this.cookie } : {};
    if (body !== undefined) headers["Content-Type"] = "application/x-www-form-urlencoded";
    return new Promise((resolve, reject) => {
      const req = http.request(this.url, { method, headers, agent: this.agent }, (res) => {
        for (const line of res.headers["set-cookie"] ?? []) {
          const m = /^kelsession=([^;]*)/.exec(line);
          if (m) this.cookie = m[1];
        }
        let text = "";
        res.setEncoding("utf8");
        res.on("data", (d) => { text += d; });
        res.on("end", () => resolve({ status: res.statusCode, body: text }));
        res.on("error", reject);
      });
      req.on("error", reject);
      req.end(body);
    });
  }
}
