#!/usr/bin/python3
"""The gateway's nginx site as installed (deploy/nginx/mac-gateway.conf, its paths and ports
made the test's own) in front of the real mac-gateway, over TLS with a certificate from
deploy/nginx/make-certificates:

  nginx_site.py --gateway BIN --host BIN --module SO --source DIR

The login page and the login pass through with a Secure cookie; the session's page comes
from its mac-host; the WebSocket upgrade passes with the page's own https origin and is
refused from another origin or over the wrong scheme; /metrics answers on loopback and not
through nginx; the gateway, with log_format = json, writes one JSON object per line, its logins
and sessions with the request id nginx gave them (never the browser's own, a password or a
cookie); SIGTERM ends the gateway and its sessions' processes. Exits 0 when all of it holds, 1
otherwise, 77 when nginx is missing. Loopback only; every process started here is ended here."""
import argparse
import contextlib
import json
import os
import re
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'web'))
sys.path.insert(0, HERE)
from websession import Failure, end_process, free_port, wait_until  # noqa: E402
from gatewayprocess import Gateway  # noqa: E402

NGINX = '/usr/sbin/nginx'
PLANNERS = {'maria': ('senha-da-maria', '0001', 'Cozinha Guarulhos', True)}
FORGED_REQUEST_ID = 'forjado-pelo-navegador'


def start_nginx(source, work, gateway_port):
    conf = f'{work}/nginx'
    os.makedirs(f'{conf}/tmp')
    subprocess.run(['bash', f'{source}/deploy/nginx/make-certificates', conf], check=True, capture_output=True,
                   timeout=60)
    port = free_port()
    with open(f'{source}/deploy/nginx/mac-gateway.conf') as f:
        site = f.read()
    for old, new in [('/etc/mac-gateway/nginx', conf), ('    listen [::]:8443 ssl;\n', ''),
                     ('listen 8443 ssl;', f'listen 127.0.0.1:{port} ssl;'),
                     ('server 127.0.0.1:8300;', f'server 127.0.0.1:{gateway_port};')]:
        if old not in site:
            raise Failure(f'the site no longer holds {old!r}')
        site = site.replace(old, new)
    with open(f'{conf}/site.conf', 'w') as f:
        f.write(site)
    shutil.copy(f'{source}/deploy/nginx/local-nginx.conf', f'{conf}/nginx.conf')
    # As root, nginx's workers would switch to a user that cannot reach the test's directory.
    globals_ = 'daemon off; user root;' if os.geteuid() == 0 else 'daemon off;'
    log = open(f'{work}/nginx.log', 'w')
    proc = subprocess.Popen([NGINX, '-p', f'{conf}/', '-e', f'{conf}/error.log', '-c', f'{conf}/nginx.conf',
                             '-g', globals_], stdout=log, stderr=subprocess.STDOUT)
    context = ssl.create_default_context(cafile=f'{conf}/ca.crt')

    def answering():
        if proc.poll() is not None:
            raise Failure('nginx stopped: ' + open(f'{work}/nginx.log').read())
        try:
            with socket.create_connection(('127.0.0.1', port), timeout=1):
                return True
        except OSError:
            return False
    wait_until('nginx', answering)
    return proc, port, context


def exchange(context, port, request):
    """Sends one request over TLS and gives the answer's head and body (the connection closes)."""
    with socket.create_connection(('127.0.0.1', port), timeout=10) as raw:
        with context.wrap_socket(raw, server_hostname='localhost') as s:
            s.sendall(request.encode())
            data = b''
            while b'\r\n\r\n' not in data:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
            head, _, body = data.partition(b'\r\n\r\n')
            if not head.startswith(b'HTTP/1.1 101'):
                while True:
                    try:
                        chunk = s.recv(65536)
                    except (socket.timeout, ssl.SSLError):
                        break
                    if not chunk:
                        break
                    body += chunk
            return head.decode(), body.decode(errors='replace')


def request(context, port, method, path, cookie=None, body='', origin=None, upgrade=False):
    host = f'127.0.0.1:{port}'
    # nginx puts its own request id in place of the browser's.
    lines = [f'{method} {path} HTTP/1.1', f'Host: {host}', f'Origin: {origin or "https://" + host}',
             f'X-Request-ID: {FORGED_REQUEST_ID}']
    if cookie:
        lines.append(f'Cookie: {cookie}')
    if upgrade:
        lines += ['Connection: Upgrade', 'Upgrade: websocket', 'Sec-WebSocket-Version: 13',
                  'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==']
    else:
        lines.append('Connection: close')
    if body:
        lines += ['Content-Type: application/x-www-form-urlencoded', f'Content-Length: {len(body)}']
    return exchange(context, port, '\r\n'.join(lines) + '\r\n\r\n' + body)


def status(head):
    return int(head.split(' ', 2)[1])


def expect(what, got, want):
    if got != want:
        raise Failure(f'{what}: {got}, not {want}')


def set_cookie(head, what):
    """The answer's Set-Cookie line, checked for the attributes a cookie has behind TLS, and its
    "name=value"."""
    line = next((l for l in head.split('\r\n') if l.lower().startswith('set-cookie:')), '')
    for attribute in ('HttpOnly', 'SameSite=Strict', 'Secure'):
        if attribute not in line:
            raise Failure(f'the {what} cookie lacks {attribute}: {line}')
    return line.split(':', 1)[1].strip().split(';')[0]


def login_form(context, port):
    """The login page's cookie ("name=value") and its form's token."""
    head, body = request(context, port, 'GET', '/')
    expect('the login page', status(head), 200)
    if 'name="password"' not in body:
        raise Failure('the login page has no password field')
    token = re.search(r'name="form" value="([^"]+)"', body)
    if not token:
        raise Failure('the login form has no token')
    return set_cookie(head, 'login'), token.group(1)


def checks(context, port, form):
    login_cookie, token = form
    head, _ = request(context, port, 'POST', '/login', cookie=login_cookie,
                      body=f'planner=maria&password=senha-da-maria&form={token}')
    expect('the login', status(head), 303)
    cookie = set_cookie(head, 'session')

    head, body = request(context, port, 'GET', '/', cookie=cookie)
    expect('the session\'s page', status(head), 200)
    if 'static/app.js' not in body:
        raise Failure(f'the page is not the application\'s: {body[:200]!r}')

    head, _ = request(context, port, 'GET', '/ws', cookie=cookie, upgrade=True)
    expect('the WebSocket from the page\'s origin', status(head), 101)
    for origin in ('https://evil.test', f'http://127.0.0.1:{port}'):
        head, _ = request(context, port, 'GET', '/ws', cookie=cookie, origin=origin, upgrade=True)
        expect(f'the WebSocket from {origin}', status(head), 403)
    return cookie


def metrics_stay_on_the_machine(context, port, gateway):
    """The gateway answers /metrics to a peer of its own machine, with the login and the session
    just made; nginx does not pass /metrics on, since whatever it passes comes from loopback."""
    with urllib.request.urlopen(f'{gateway.url}metrics', timeout=10) as answer:
        lines = answer.read().decode().split('\n')
    for line in ('mac_gateway_sessions_open 1', 'mac_gateway_logins_total{outcome="accepted"} 1'):
        if line not in lines:
            raise Failure(f'the gateway\'s metrics lack {line!r}: {lines}')
    head, _ = request(context, port, 'GET', '/metrics')
    expect('/metrics through nginx', status(head), 404)


def login_rate_is_limited(context, port, gateway, form):
    """nginx refuses a flood of POST /login from one address itself (the gateway's own refusals
    carry its page); the gateway logs the client's address that nginx passed on."""
    login_cookie, token = form
    answers = [request(context, port, 'POST', '/login', cookie=login_cookie,
                       body=f'planner=nome{i}&password=chute&form={token}')
               for i in range(20)]
    by_nginx = [head for head, body in answers if status(head) == 429 and 'Planejamento de Bordo' not in body]
    if not by_nginx:
        raise Failure('20 logins at once from one address all reached the gateway: '
                      + ', '.join(str(status(h)) for h, _ in answers))
    if not any(e['event'] == 'login' and e.get('planner') == 'nome0' and e.get('client') == '127.0.0.1 for 127.0.0.1'
               for e in json_lines(gateway)):
        raise Failure('the gateway did not log the address nginx passed on')


def json_lines(gateway):
    """Every line of the gateway's own, each of which must be one JSON object. The sessions'
    mac-host processes share its standard error and write their lines as text."""
    events = []
    for line in gateway.text().splitlines():
        if line.startswith('mac-host: '):
            continue
        try:
            events.append(json.loads(line))
        except ValueError:
            raise Failure(f'a line of the gateway\'s log is not JSON: {line!r}')
        if not isinstance(events[-1], dict) or not {'time', 'level', 'event'} <= events[-1].keys():
            raise Failure(f'a line lacks its time, level or event: {line!r}')
    return events


def logs_with_nginxs_request_ids(gateway, cookie):
    """The login and the session's start carry nginx's $request_id (32 hexadecimal digits)."""
    events = json_lines(gateway)
    for name in ('login', 'session_start'):
        lines = [e for e in events if e['event'] == name and e.get('planner') == 'maria']
        if not lines or not re.fullmatch(r'[0-9a-f]{32}', lines[0].get('request_id', '')):
            raise Failure(f'no {name} of maria with nginx\'s request id: {lines}')
    text = gateway.text()
    for secret in (FORGED_REQUEST_ID, PLANNERS['maria'][0], cookie.split('=', 1)[1]):
        if secret in text:
            raise Failure(f'the gateway\'s log holds {secret!r}')


def ends_cleanly(gateway):
    """SIGTERM ends the gateway with status 0 and its sessions' processes with it."""
    pids = [int(p) for p in re.findall(r': process (\d+) started', gateway.text())]
    if not pids:
        raise Failure('no session process was started')
    expect('the gateway\'s exit status', gateway.stop(), 0)
    for pid in pids:
        try:
            os.kill(pid, 0)
            raise Failure(f'the session process {pid} outlived the gateway')
        except ProcessLookupError:
            pass


def main():
    parser = argparse.ArgumentParser()
    for option in ('--gateway', '--host', '--module', '--source'):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    if not os.access(NGINX, os.X_OK):
        print('nginx is not installed: skipped')
        return 77
    work = tempfile.mkdtemp(prefix='mac-gateway-nginx.')
    with contextlib.ExitStack() as cleanup:
        cleanup.callback(shutil.rmtree, work, ignore_errors=True)
        gateway = None
        try:
            # No session here calls the server: its port only needs to be a port.
            gateway = Gateway(args.gateway, args.host, args.module, free_port(), work, PLANNERS,
                              'behind_tls = true\nlog_format = "json"\n')
            cleanup.callback(gateway.stop)
            nginx, port, context = start_nginx(args.source, work, gateway.port)
            cleanup.callback(end_process, nginx, 10)
            form = login_form(context, port)
            cookie = checks(context, port, form)
            logs_with_nginxs_request_ids(gateway, cookie)
            metrics_stay_on_the_machine(context, port, gateway)
            login_rate_is_limited(context, port, gateway, form)
            ends_cleanly(gateway)
            print('nginx site: ok')
            return 0
        except Failure as e:
            print(f'FAILED: {e}')
            if gateway:
                print('--- gateway\'s log\n' + gateway.text())
            error_log = f'{work}/nginx/error.log'
            if os.path.exists(error_log):
                print('--- nginx\'s error log\n' + open(error_log).read())
            return 1

if __name__ == '__main__':
    sys.exit(main())
