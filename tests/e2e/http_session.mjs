// One browser session spoken over plain HTTP, without a browser: the session cookie, and the CSRF
// token and page number of the last page, as kel.js would send them.
export class HttpSession {
  constructor(url) { this.url = url; this.cookie = ""; this.csrf = ""; this.page = ""; }

  async get() {
    const response = await fetch(this.url, { headers: this.headers(), redirect: "manual" });
    this.keepCookie(response);
    const html = await response.text();
    this.csrf = /name="_csrf" value="([^"]*)"/.exec(html)?.[1] ?? "";
    this.page = /name="_page" value="([^"]*)"/.exec(html)?.[1] ?? "";
    return { status: response.status, html };
  }

  // A click (or another event) of the last page, with input values by control name; answers the
  // status (303 when it ran or was ignored).
  async event(control, values = {}, { event = "click", arg = "" } = {}) {
    const body = new URLSearchParams({ _csrf: this.csrf, _page: this.page, _control: control, _event: event, _arg: arg });
    for (const [name, value] of Object.entries(values)) body.append("v." + name, value);
    const response = await fetch(this.url, {
      method: "POST", body, redirect: "manual",
      headers: { ...this.headers(), "Content-Type": "application/x-www-form-urlencoded" },
    });
    this.keepCookie(response);
    await response.arrayBuffer();
    return response.status;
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

  headers() { return this.cookie ? { Cookie: "kelsession=" + this.cookie } : {}; }
  keepCookie(response) {
    for (const line of response.headers.getSetCookie()) {
      const m = /^kelsession=([^;]*)/.exec(line);
      if (m) this.cookie = m[1];
    }
  }
}
