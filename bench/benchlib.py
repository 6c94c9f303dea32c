"""What every benchmark script prints about the machine it ran on."""
import os
import platform


def cpu_model():
    for line in open('/proc/cpuinfo'):
        if line.startswith('model name'):
            return line.split(':', 1)[1].strip()
    return platform.processor()


def mem_total_mb():
    for line in open('/proc/meminfo'):
        if line.startswith('MemTotal'):
            return int(line.split()[1]) // 1024
    return 0


def loadavg():
    """The load averages over 1, 5 and 15 minutes."""
    return ' '.join(open('/proc/loadavg').read().split()[:3])


def os_name():
    return platform.freedesktop_os_release().get('PRETTY_NAME', '')


def measure(cmd, env=None):
    """Runs cmd to its end: (wall ms, CPU ms user + system, peak resident MB, stdout, stderr).
    Raises SystemExit when it fails."""
    import subprocess
    import tempfile
    import time
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=out, stderr=err, env=env)
        _, status, usage = os.wait4(p.pid, 0)  # the process's own usage, peak memory included
        wall = (time.perf_counter() - start) * 1000
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read().decode(errors='replace'), err.read().decode(errors='replace')
    if p.returncode != 0:
        raise SystemExit(f'{cmd[0]} failed ({p.returncode}): {stderr}')
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024, stdout, stderr
