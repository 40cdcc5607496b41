/* The floor of console throughput on this machine: a program's output read from its
 * pseudo-terminal in large reads and thrown away, nothing drawn. Usage: rawread FILE
 * (cat of FILE runs on the terminal's other side). */
#define _XOPEN_SOURCE 600
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: rawread FILE\n");
        return 2;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
    struct winsize size = {25, 80, 0, 0};
    ioctl(master, TIOCSWINSZ, &size);
    pid_t child = fork();
    if (child == 0) {
        setsid();
        int slave = open(ptsname(master), O_RDWR);
        if (slave < 0) _exit(1);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0), dup2(slave, 1), dup2(slave, 2);
        close(master);
        execlp("cat", "cat", argv[1], (char*)NULL);
        _exit(127);
    }
    static char buffer[256 * 1024];
    long long total = 0;
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; /* EIO: the other side is closed */
    }
    int status = 0;
    waitpid(child, &status, 0);
    printf("%lld\n", total);
    return 0;
}
