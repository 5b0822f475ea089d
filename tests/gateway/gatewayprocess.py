"""The session gateway as the scripted tests start it: mac-gateway serve on a free loopback
port, with its planners added by its own command and a host configuration (local branch
database, module) for its sessions. Every wait is bounded; the process is ended by its handle."""
import argparse
import os
import re
import subprocess

from websession import CHROMEDRIVER, CHROMIUM, Failure, end_process, wait_until


def browser_test_arguments():
    """The programs a browser test behind the gateway runs (--gateway, --host, --appserver,
    --module); None, having said so, where Chromium or its driver is missing."""
    parser = argparse.ArgumentParser()
    for option in ('--gateway', '--host', '--appserver', '--module'):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        print('Chromium or chromedriver is not installed: skipped')
        return None
    return args


class Gateway:
    """planners: {name: (password, branch, branch name, branch fixed)}; extra_config: more
    lines of gateway.toml."""

    def __init__(self, binary, host, module, server_port, work, planners, extra_config=''):
        self.work = work
        planners_file = f'{work}/planners.toml'
        for name, (password, branch, branch_name, fixed) in planners.items():
            args = [binary, 'planner', 'add', name, '--branch', branch, '--branch-name', branch_name,
                    '--password-stdin', '--planners-file', planners_file]
            if not fixed:
                args.append('--branch-not-fixed')
            subprocess.run(args, input=password + '\n', text=True, check=True, capture_output=True, timeout=30)
        host_config = f'{work}/host.toml'
        with open(host_config, 'w') as f:
            f.write(f'[local_db]\npath = "{work}/local.db"\n\n[module]\npath = "{module}"\n')
        subprocess.run([host, 'init-local-db', '--config', host_config, '--demo'], check=True, capture_output=True,
                       timeout=30)
        config = f'{work}/gateway.toml'
        with open(config, 'w') as f:
            f.write(f'listen = "127.0.0.1:0"\nplanners_file = "{planners_file}"\nruntime_dir = "{work}/run"\n'
                    f'host_program = "{host}"\nhost_config = "{host_config}"\nserver_port = {server_port}\n'
                    + extra_config)
        self.log_path = f'{work}/gateway.log'
        self.log = open(self.log_path, 'w')
        self.proc = subprocess.Popen([binary, 'serve', '--config', config], stdout=self.log, stderr=subprocess.STDOUT)
        self.port = int(wait_until('the gateway listening', self.listening))
        self.url = f'http://127.0.0.1:{self.port}/'

    def listening(self):
        if self.proc.poll() is not None:
            raise Failure('the gateway stopped: ' + self.text())
        m = re.search(r'listening on 127\.0\.0\.1:(\d+)', self.text())
        return m and m.group(1)

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def stop(self):
        """The exit status; None when it had to be killed. Once only: later calls give None."""
        if self.log.closed:
            return None
        status = end_process(self.proc, 20)
        self.log.close()
        return status
