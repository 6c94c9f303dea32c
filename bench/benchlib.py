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
