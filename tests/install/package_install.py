#!/usr/bin/python3
"""The Debian packages as an operator installs them, in a throwaway root:

  package_install.py --build DIR --source DIR

The root is this machine's own system seen through overlays (its /usr, /etc and /var below, the
run's changes above, on a tmpfs), in a mount and process namespace of the test's own: dpkg in it
installs and purges for real, maintainer scripts and all, and nothing reaches the machine. A
network namespace gives it a loopback of its own, so the services listen where their
configuration says and two runs never meet. The mounts and every process go with the
namespaces however the test ends.

In the root, the commands of the README's "Installing a kitchen from the packages" run as they
stand, with `--demo` added to the init- commands (as the README says for a trial) and
`--password-stdin` to `planner add`. Its `systemctl` commands act on the units as their files
say: ExecStart (and ExecStartPre, ExecReload, ExecStop) as the unit's User and Group (setpriv),
in its WorkingDirectory, with its UMask and Environment, drop-ins included; Type=notify awaited
on a notification socket, Type=forking by its PID file. A planner logs in at the README's
address, through nginx over TLS (its certificate checked against the local CA) and the
gateway, in a headless Chromium, saves a subgroup's rule and, in a new session, reads it back;
the services stop on SIGTERM with status 0; the README's purge runs, what is left must be what
the README says stays, and installing again finds the planner and the save. A second root,
without systemd's tools, installs the same users and directories by the packages' fallback,
and its purge leaves the same.

Exits 0 when all of it holds, 1 otherwise, 77 when this is not root, the namespace or the
overlays cannot be made, or Chromium is missing."""
import argparse
import contextlib
import glob
import os
import re
import shlex
import shutil
import socket
import ssl
import stat
import subprocess
import sys
import tempfile
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'web'))
sys.path.insert(0, os.path.join(HERE, '..', 'gateway'))
from websession import CHROMEDRIVER, CHROMIUM, Failure, Keys, ServerCalls, end_process, wait_until  # noqa: E402
from web_scenarios import server_subgroups, to_subgroups  # noqa: E402
from two_planners import ROW, filter_after_branch, log_in, open_module, row_shows, set_row  # noqa: E402

IN_NAMESPACE = 'MAC_PACKAGE_TEST_NAMESPACE'
SECTION = '### Installing a kitchen from the packages'
# Where the packages lie in the root, the directory the README's commands run in.
PACKAGES = '/tmp/packages'
SYSTEM_ENV = {'PATH': '/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin', 'LANG': 'C.UTF-8',
              'HOME': '/root'}
PASSWORD = 'senha-de-teste-1'
# What installing any package with libraries changes: dpkg's own database and log, the linker's
# caches (cpack's scripts run ldconfig for libraries under /usr/lib); and nginx's own logs.
BOOKKEEPING = ('/var/lib/dpkg/', '/var/log/dpkg.log', '/etc/ld.so.cache', '/var/cache/ldconfig/', '/var/log/nginx/')
# The users' databases (with their backups), where the users who stay are, and the locks the
# tools that change them leave (adduser's in /run).
USER_DATABASES = ('/etc/passwd', '/etc/group', '/etc/shadow', '/etc/gshadow')
USER_DATABASE_LOCKS = ('/etc/.pwd.lock', '/run/adduser')
# The directories the packages make, and where systemd's tools are hidden in the second root.
SERVICE_DIRECTORIES = ('/var/lib/mac-appserver', '/var/lib/mac-gateway', '/run/mac-gateway')
SYSTEMD_TOOLS = ('systemd-sysusers', 'systemd-tmpfiles')


def words(text):
    return ' '.join(text.split())


class Readme:
    """The README's section: its two command blocks and the prose around them."""

    def __init__(self, source):
        with open(os.path.join(source, 'README.md')) as f:
            lines = f.read().split('\n')
        if SECTION not in lines:
            raise Failure(f'the README has no section "{SECTION}"')
        section, fenced = [], False
        for line in lines[lines.index(SECTION) + 1:]:
            if line.startswith('```'):
                fenced = not fenced
            elif not fenced and line.startswith('#'):
                break
            section.append(line)
        self.text = words('\n'.join(section))
        blocks = re.findall(r'^```\n(.*?)^```$', '\n'.join(section), re.S | re.M)
        if len(blocks) != 2:
            raise Failure(f'the README\'s section has {len(blocks)} command blocks, not the install and the purge')
        self.install, self.purge = (commands(b) for b in blocks)
        self.after_purge = words('\n'.join(section).split(blocks[1])[1])
        demo = 'add `--demo` to both `init-` commands'
        if demo not in self.text:
            raise Failure(f'the README no longer says "{demo}"')
        address = re.search(r'The planners open `(https://([^:/`]+):(\d+)/)`', self.text)
        if not address:
            raise Failure('the README no longer says where the planners open the gateway')
        self.planners_url, self.server_name, self.public_port = address.group(1), address.group(2), int(address.group(3))

    def taken(self):
        """The paths the purge takes, from the sentence that says so."""
        sentence = re.search(r'The purge (.*?)\. By', self.after_purge)
        return re.findall(r'`(/[^`]+)`', sentence.group(1)) if sentence else []

    def staying(self):
        """The data directories and the users that stay, by the README."""
        sentence = re.search(r'the data and the users stay: (.*?);', self.after_purge)
        if not sentence:
            raise Failure('the README no longer says what the purge leaves')
        said = re.findall(r'`([^`]+)`', sentence.group(1))
        return [s for s in said if s.startswith('/')], [s for s in said if not s.startswith('/')]


def commands(block):
    """The block's commands, a line ending in a backslash joined to the next."""
    found, current = [], ''
    for line in block.split('\n'):
        current += line.strip() if current else line
        if current.endswith('\\'):
            current = current[:-1]
            continue
        if current.strip() and not current.lstrip().startswith('#'):
            found.append(current.strip())
        current = ''
    return found


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, timeout=120, **kwargs)


class Root:
    """The machine's /usr, /etc and /var under overlays whose upper layers hold what this root
    changed; its own /run, /tmp, /root and device nodes; /proc of the test's namespace."""

    def __init__(self, base, hidden=()):
        self.path = f'{base}/root'
        self.hidden = [path for path in map(shutil.which, hidden) if path]
        self.layers = f'{base}/layers'
        for name in ('usr', 'etc', 'var'):
            for layer in ('up', 'work'):
                os.makedirs(f'{self.layers}/{name}/{layer}')
            os.makedirs(f'{self.path}/{name}')
            run('mount', '-t', 'overlay', 'overlay', '-o',
                f'lowerdir=/{name},upperdir={self.layers}/{name}/up,workdir={self.layers}/{name}/work',
                f'{self.path}/{name}')
        for name in os.listdir('/'):
            if os.path.islink(f'/{name}'):
                os.symlink(os.readlink(f'/{name}'), f'{self.path}/{name}')
        for name, mode in (('proc', 0o555), ('run', 0o755), ('run/lock', 0o1777), ('tmp', 0o1777),
                           ('root', 0o700), ('dev', 0o755)):
            os.makedirs(f'{self.path}/{name}')
            os.chmod(f'{self.path}/{name}', mode)
        run('mount', '-t', 'proc', 'proc', f'{self.path}/proc')
        for name, minor in (('null', 3), ('zero', 5), ('full', 7), ('random', 8), ('urandom', 9)):
            os.mknod(f'{self.path}/dev/{name}', 0o666 | stat.S_IFCHR, os.makedev(1, minor))
            os.chmod(f'{self.path}/dev/{name}', 0o666)
        for name, target in (('fd', '/proc/self/fd'), ('stdin', '/proc/self/fd/0'), ('stdout', '/proc/self/fd/1'),
                             ('stderr', '/proc/self/fd/2')):
            os.symlink(target, f'{self.path}/dev/{name}')
        for tool in self.hidden:
            os.remove(self.path + tool)

    def sh(self, command, stdin=None):
        """The command as root in the root, in the packages' directory; its output."""
        done = subprocess.run(['chroot', self.path, '/bin/sh', '-c', f'cd {PACKAGES} && {command}'], env=SYSTEM_ENV,
                              input=stdin, capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise Failure(f'`{command}` failed ({done.returncode}):\n{done.stdout}{done.stderr}')
        return done.stdout + done.stderr

    def user(self, name):
        """The root's passwd entry of the name: (uid, gid, home, shell), or None."""
        for line in open(f'{self.path}/etc/passwd'):
            fields = line.rstrip('\n').split(':')
            if fields[0] == name:
                return int(fields[2]), int(fields[3]), fields[5], fields[6]
        return None

    def owner_and_mode(self, path):
        """(user, group, mode) of a path in the root, by the root's own names."""
        st = os.stat(self.path + path)
        return self.name_of('passwd', st.st_uid), self.name_of('group', st.st_gid), oct(stat.S_IMODE(st.st_mode))

    def name_of(self, database, number):
        for line in open(f'{self.path}/etc/{database}'):
            fields = line.split(':')
            if int(fields[2]) == number:
                return fields[0]
        return number

    def names(self):
        """The names in each of the root's user databases."""
        return {database: {line.split(':')[0] for line in open(self.path + database)} for database in USER_DATABASES}

    def changes(self):
        """What the root holds that the machine does not: every file, link, new directory and
        deletion of the upper layers, and whatever is in its own /run and /tmp but the packages."""
        found = []
        for name in ('usr', 'etc', 'var'):
            top = f'{self.layers}/{name}/up'
            for directory, dirs, files in os.walk(top):
                for entry in dirs + files:
                    full = os.path.join(directory, entry)
                    path = '/' + name + full[len(top):]
                    st = os.lstat(full)
                    if path in self.hidden:
                        continue
                    if stat.S_ISCHR(st.st_mode) and st.st_rdev == 0:
                        found.append(f'deleted {path}')
                    elif not stat.S_ISDIR(st.st_mode) or not os.path.lexists(path):
                        found.append(path)
        for name in ('run', 'tmp'):
            for entry in os.listdir(f'{self.path}/{name}'):
                path = f'/{name}/{entry}'
                if path not in ('/run/lock', PACKAGES):
                    found.append(path)
        return sorted(found)


class Unit:
    """A service of the root started as its unit file says, as systemd would without being
    there: Type=notify awaited on a notification socket of its own, Type=forking by its PID
    file, ExecReload and ExecStop run as the unit gives them."""

    def __init__(self, root, name, work):
        self.root, self.name = root, name
        self.settings = unit_settings(root.path, name)
        self.env = dict(SYSTEM_ENV)
        for assignments in self.setting_all('Environment'):
            for assignment in shlex.split(assignments):
                key, value = assignment.split('=', 1)
                self.env[key] = value
        for file in self.setting_all('EnvironmentFile'):
            optional = file.startswith('-')
            file = root.path + file.lstrip('-')
            if os.path.exists(file) or not optional:
                for line in open(file):
                    if '=' in line and not line.lstrip().startswith('#'):
                        key, value = line.strip().split('=', 1)
                        self.env[key] = value.strip('"')
        self.user = self.setting('User', 'root')
        self.group = self.setting('Group', self.user)
        home, shell = root.user(self.user)[2:]
        self.env.update(HOME=home, SHELL=shell, USER=self.user, LOGNAME=self.user)
        self.log_path = f'{work}/{name}.log'
        self.log = open(self.log_path, 'w')
        self.proc = self.main_pid = None
        kind = self.setting('Type', 'simple')
        for command in self.setting_all('ExecStartPre'):
            if self.execute(command).wait(timeout=60) != 0 and not command.startswith('-'):
                raise Failure(f'{name}: `{command}` failed:\n{self.text()}')
        if kind == 'notify':
            self.notify_until_ready()
        elif kind == 'forking':
            self.proc = self.execute(self.setting('ExecStart'))
            if self.proc.wait(timeout=60) != 0:
                raise Failure(f'{name}: ExecStart ended with {self.proc.returncode}:\n{self.text()}')
            self.main_pid = int(wait_until(f'{name}\'s PID file', lambda: self.pid_file(), timeout=60))
        else:
            raise Failure(f'{name}: Type={kind} is not one this test starts')

    def setting(self, key, default=None):
        values = self.settings.get(key)
        if not values and default is None:
            raise Failure(f'{self.name}.service names no {key}')
        return values[-1] if values else default

    def setting_all(self, key):
        return self.settings.get(key, [])

    def pid_file(self):
        path = self.root.path + self.setting('PIDFile')
        return os.path.exists(path) and open(path).read().strip()

    def execute(self, command, env=None):
        """One of the unit's command lines, in the root, as its user and group; systemd's "-"
        (a failure is ignored) taken, no other prefix."""
        command = command.lstrip('-')
        argv = shlex.split(command)
        if argv[0][0] in '@:+!':
            raise Failure(f'{self.name}: `{command}` has a prefix this test does not take')
        umask = int(self.setting('UMask', '0022'), 8)
        directory = self.setting('WorkingDirectory', '/')

        def enter():
            os.chroot(self.root.path)
            os.chdir(directory)
            os.umask(umask)
        # setpriv becomes the service, as systemd's User= does; runuser would stay its parent
        # and, on SIGTERM, kill it two seconds later whatever it was doing.
        return subprocess.Popen(['/usr/bin/setpriv', f'--reuid={self.user}', f'--regid={self.group}', '--init-groups',
                                 *argv], env=env or self.env, stdout=self.log, stderr=subprocess.STDOUT,
                                preexec_fn=enter)

    def notify_until_ready(self):
        """ExecStart with NOTIFY_SOCKET, awaited until it sends READY=1."""
        socket_path = f'/run/notify-{self.name}'
        with socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM) as notify:
            notify.bind(self.root.path + socket_path)
            os.chmod(self.root.path + socket_path, 0o666)
            self.proc = self.execute(self.setting('ExecStart'), dict(self.env, NOTIFY_SOCKET=socket_path))
            notify.settimeout(0.2)

            def ready():
                if self.proc.poll() is not None:
                    raise Failure(f'{self.name} stopped ({self.proc.returncode}):\n{self.text()}')
                try:
                    return b'READY=1' in notify.recv(4096).split(b'\n')
                except socket.timeout:
                    return False
            wait_until(f'{self.name} ready', ready, timeout=60)
        os.remove(self.root.path + socket_path)

    def reload(self):
        if self.execute(self.setting('ExecReload')).wait(timeout=60) != 0:
            raise Failure(f'{self.name}: ExecReload failed:\n{self.text()}')

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def stop(self):
        """As systemctl stop: ExecStop where the unit has one, else SIGTERM to the main process.
        Its exit status when it was the test's child (None after it had to be killed)."""
        if self.log.closed:
            return None
        if self.main_pid:
            self.execute(self.setting('ExecStop')).wait(timeout=60)
            wait_until(f'{self.name} stopped', lambda: ended(self.main_pid), timeout=30)
            status = 0
        else:
            status = end_process(self.proc, 30)
        self.log.close()
        return status


def ended(pid):
    """Whether the process has ended. A daemon's parent leaves before it: it is then a child
    of this test, the namespace's first process, which reaps it."""
    try:
        return os.waitpid(pid, os.WNOHANG)[0] == pid
    except ChildProcessError:
        return not os.path.exists(f'/proc/{pid}')


def unit_settings(root, name):
    """The [Service] settings of the installed unit and its drop-ins in /etc, each key's values
    in order (an empty value clears the earlier ones, as systemd reads them)."""
    files = [f'{root}/usr/lib/systemd/system/{name}.service']
    files += sorted(glob.glob(f'{root}/etc/systemd/system/{name}.service.d/*.conf'))
    settings = {}
    for file in files:
        section = None
        for line in open(file):
            line = line.strip()
            if not line or line[0] in '#;':
                continue
            if line.startswith('['):
                section = line
            elif section == '[Service]' and '=' in line:
                key, value = line.split('=', 1)
                if value == '':
                    settings.pop(key, None)
                else:
                    settings.setdefault(key, []).append(value)
    return settings


class Services:
    """What `systemctl` does to the root's units in the README's commands."""

    def __init__(self, root, work):
        self.root, self.work = root, work
        self.running = {}

    def systemctl(self, command):
        words_ = command.split()
        if words_[1:3] == ['enable', '--now']:
            for name in words_[3:]:
                self.start(name)
        elif words_[1] == 'reload' and len(words_) == 3:
            # On the machine the service runs already; in the root it starts here.
            if words_[2] in self.running:
                self.running[words_[2]].reload()
            else:
                self.start(words_[2])
        else:
            raise Failure(f'`{command}` is not a systemctl command this test takes')

    def start(self, name):
        self.running[name] = Unit(self.root, name, self.work)

    def stop(self, names):
        """Stopped in the reverse order of their start; each must end with status 0."""
        for name in reversed([n for n in self.running if n in names]):
            service = self.running.pop(name)
            status = service.stop()
            if status != 0:
                raise Failure(f'{name} ended with {status} on SIGTERM:\n{service.text()}')

    def stop_all(self):
        """Whatever still runs after a failure, stopped without a word: the failure is the news."""
        for service in self.running.values():
            with contextlib.suppress(Failure, subprocess.TimeoutExpired):
                service.stop()


def install(root, readme, services):
    """The README's install block; the planner it adds."""
    planner = None
    for command in readme.install:
        if command.startswith('systemctl '):
            services.systemctl(command)
        elif ' planner add ' in command:
            planner = shlex.split(command)[shlex.split(command).index('add') + 1]
            root.sh(command + ' --password-stdin', stdin=PASSWORD + '\n')
        elif re.search(r' init-(local-)?db ', command):
            root.sh(command + ' --demo')
        else:
            root.sh(command)
    if planner is None or 'mac-gateway' not in services.running:
        raise Failure('the README\'s install adds no planner or starts no gateway')
    return planner


def check_certificate(root, readme):
    """nginx serves, at the planners' address, a certificate for the machine's name made by the
    local CA."""
    context = ssl.create_default_context(cafile=f'{root.path}/etc/mac-gateway/nginx/ca.crt')
    with socket.create_connection(('127.0.0.1', readme.public_port), timeout=10) as raw:
        with context.wrap_socket(raw, server_hostname=readme.server_name):
            pass


def walk(root, readme, planner, services, work):
    """The planner logs in through nginx and the gateway, saves a subgroup's rule, leaves, and
    reads it back in a new session."""
    with open(f'{root.path}/etc/mac-appserver/appserver.toml', 'rb') as f:
        server = ServerCalls(int(tomllib.load(f)['listen'].rsplit(':', 1)[1]))
    check_certificate(root, readme)
    # The machine's name is this loopback; the certificate was checked above.
    browser = [f'--host-resolver-rules=MAP {readme.server_name} 127.0.0.1', '--ignore-certificate-errors']
    gateway = services.running['mac-gateway']
    with contextlib.ExitStack() as browsers:
        page = log_in(readme.planners_url, f'{work}/first', planner, PASSWORD, browsers, browser)
        open_module(page)
        filter_after_branch(page)
        to_subgroups(page)
        set_row(page, 'Qtde. Fixa', '7')
        wait_until('the change stored', lambda: server_subgroups(server)[ROW] == ('5', 7.0))
        page.chord(Keys.CONTROL, 'q')
        wait_until('the session ended', lambda: f'session #1 of {planner}: the process ended with status 0'
                   in gateway.text())
    with contextlib.ExitStack() as browsers:
        page = log_in(readme.planners_url, f'{work}/second', planner, PASSWORD, browsers, browser)
        open_module(page)
        filter_after_branch(page)
        to_subgroups(page)
        wait_until('the change read back', lambda: row_shows(page, ROW) == ('Qtde. Fixa', '7'))
    # nginx is the peer, and the client it names (X-Real-IP) is the browser's loopback.
    if f'login of {planner} from 127.0.0.1 for 127.0.0.1 accepted' not in gateway.text():
        raise Failure(f'the gateway\'s log records no login of {planner} through nginx:\n{gateway.text()}')


def purge(root, readme, services):
    """The README's purge block; before dpkg takes the packages, their services stop, as their
    prerm has systemd stop them."""
    for command in readme.purge:
        if command.startswith('systemctl '):
            services.systemctl(command)
            continue
        if command.startswith('dpkg --purge'):
            services.stop([name for name in services.running if name.startswith('mac-')])
        root.sh(command)


def check_left(root, readme, before_users):
    """After the purge: nothing of the packages, what the README says it takes gone, and what
    is left only the data directories and the users the README says stay."""
    data, users = readme.staying()
    taken = readme.taken()
    if not taken:
        raise Failure('the README no longer says what the purge takes')
    problems = []
    for path in taken:
        if os.path.lexists(root.path + path):
            problems.append(f'{path} is still there')
    installed = root.sh("dpkg-query -W -f='${Package} ${db:Status-Abbrev}\\n' 'mac-*' || true")
    if re.search(r'^mac-\S+ [a-z]i', installed, re.M):
        problems.append(f'packages still installed: {installed}')
    left = []
    for change in root.changes():
        path = change.removeprefix('deleted ')
        if path.startswith(BOOKKEEPING) or path.rstrip('-') in USER_DATABASES or path in USER_DATABASE_LOCKS:
            continue
        if change.startswith('deleted ') or not any(path == d or path.startswith(d + '/') for d in data):
            problems.append(f'left behind: {change}')
        left.append(change)
    for path in data:
        if not os.path.isdir(root.path + path):
            problems.append(f'the README says {path} stays, and it is gone')
    now = root.names()
    for database in USER_DATABASES:
        added = sorted(now[database] - before_users[database])
        if added != sorted(users):
            problems.append(f'{database} gained {added}, the README says the users {sorted(users)} stay')
    print('left after the purge: ' + ', '.join(left + [f'user {u}' for u in users]))
    if problems:
        raise Failure('after the purge:\n  ' + '\n  '.join(problems))
    return left


def first_root(base, packages, readme, work):
    """The README's walk, with systemd's tools in the root; the users' entries and the
    directories' owners and modes the install made, for the second root to match."""
    root = Root(f'{base}/with-systemd-tools')
    shutil.copytree(packages, root.path + PACKAGES)
    before_users = root.names()
    services = Services(root, work)
    try:
        planner = install(root, readme, services)
        made = {path: root.owner_and_mode(path) for path in SERVICE_DIRECTORIES}
        accounts = {name: root.user(name)[2:] for name in ('mac-appserver', 'mac-gateway')}
        walk(root, readme, planner, services, work)
        purge(root, readme, services)
        services.stop(list(services.running))
    finally:
        services.stop_all()
    left = check_left(root, readme, before_users)
    for expected in ('/var/lib/mac-appserver/app.db', '/var/lib/mac-gateway/planners.toml',
                     '/var/lib/mac-gateway/local.db'):
        if expected not in left:
            raise Failure(f'the purge took {expected}: the data should stay')
    reinstall_finds_the_data(root, readme, planner)
    return made, accounts


def reinstall_finds_the_data(root, readme, planner):
    """Installed again over what the purge left, the kitchen has its planner and its save."""
    root.sh(readme.install[0])
    planners = root.sh('runuser -u mac-gateway -- mac-gateway planner list --config /etc/mac-gateway/gateway.toml')
    if not re.search(rf'^{planner}\b', planners, re.M):
        raise Failure(f'installed again, the gateway lists no {planner}:\n{planners}')
    trail = root.sh('runuser -u mac-appserver -- mac-appserver audit --db sqlite:/var/lib/mac-appserver/app.db')
    if 'SetSubGrupo' not in trail or planner not in trail:
        raise Failure(f'installed again, the app server\'s trail lacks {planner}\'s save:\n{trail}')


def second_root(base, packages, readme, made, accounts):
    """The README's dpkg -i where systemd's tools are missing: the same users and directories,
    by adduser and install; its dpkg --purge leaves the same."""
    root = Root(f'{base}/without-systemd-tools', hidden=SYSTEMD_TOOLS)
    shutil.copytree(packages, root.path + PACKAGES)
    before_users = root.names()
    root.sh(readme.install[0])
    for path, expected in made.items():
        if root.owner_and_mode(path) != expected:
            raise Failure(f'without systemd\'s tools {path} is {root.owner_and_mode(path)}, with them {expected}')
    for name, expected in accounts.items():
        if root.user(name) is None or root.user(name)[2:] != expected:
            raise Failure(f'without systemd\'s tools the user {name} is {root.user(name)}, with them {expected}')
    for command in readme.purge:
        if command.startswith('dpkg '):
            root.sh(command)
    check_left(root, readme, before_users)


def in_namespace(args):
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        print('Chromium or chromedriver is not installed: skipped')
        return 77
    readme = Readme(args.source)
    run('ip', 'link', 'set', 'lo', 'up')
    base = tempfile.mkdtemp(prefix='mac-packages.')
    try:
        mounted = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'mode=0755,size=4g', 'tmpfs', base],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            print(f'cannot mount a tmpfs: {mounted.stderr.strip()}: skipped')
            return 77
        work = f'{base}/work'
        os.makedirs(work)
        cpack = subprocess.run(['cpack', '--config', f'{args.build}/CPackConfig.cmake', '-B', f'{base}/cpack'],
                               capture_output=True, text=True, timeout=300, cwd=base)
        if cpack.returncode != 0:
            raise Failure('cpack failed:\n' + cpack.stdout + cpack.stderr)
        packages = f'{base}/packages'
        os.makedirs(packages)
        for deb in glob.glob(f'{base}/cpack/*.deb'):
            shutil.copy(deb, packages)
        try:
            made, accounts = first_root(base, packages, readme, work)
            second_root(base, packages, readme, made, accounts)
        except Failure as e:
            print(f'FAILED: {e}')
            for log in sorted(glob.glob(f'{work}/*.log')):
                print(f'--- {os.path.basename(log)}\n' + open(log).read())
            return 1
        print('packages installed, walked, purged: ok')
        return 0
    finally:
        subprocess.run(['umount', '--recursive', '--lazy', base], capture_output=True)
        os.rmdir(base)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--source', required=True)
    args = parser.parse_args()
    if os.environ.get(IN_NAMESPACE):
        try:
            return in_namespace(args)
        except Failure as e:
            print(f'FAILED: {e}')
            return 1
    if os.geteuid() != 0:
        print('installing packages needs root: skipped')
        return 77
    unshare = ['unshare', '--mount', '--propagation', 'private', '--net', '--pid', '--fork', '--kill-child',
               '--mount-proc']
    probe = subprocess.run(unshare + ['true'], capture_output=True, text=True)
    if probe.returncode != 0:
        print(f'no mount, network and process namespace here ({probe.stderr.strip()}): skipped')
        return 77
    # Everything from here runs in the namespace: its mounts and processes end with it.
    os.execvpe(unshare[0], unshare + [sys.executable, os.path.abspath(__file__), *sys.argv[1:]],
               dict(os.environ, **{IN_NAMESPACE: '1'}))


if __name__ == '__main__':
    sys.exit(main())
