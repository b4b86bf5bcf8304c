/* A stand-in of the SMS gateway's library for the tests of the library gateway. Each call answers with its
   arguments joined by "|" (so the test sees exactly what arrived), followed by the byte length of the
   last text argument (so the test sees in which code page it came). */
#include <stdio.h>
#include <string.h>

static char reply[4096];

static const char *echo(int count, const char **args)
{
    size_t used = 0;
    reply[0] = '\0';
    for (int i = 0; i < count; ++i) {
        const char *a = args[i] ? args[i] : "(null)";
        used += (size_t)snprintf(reply + used, sizeof reply - used, "%s|", a);
        if (used >= sizeof reply)
            return reply;
    }
    snprintf(reply + used, sizeof reply - used, "%zu", strlen(args[count - 1] ? args[count - 1] : ""));
    return reply;
}

const char *Sendsms(const char *account, const char *password, const char *receivers, const char *text,
                    const char *extra1, const char *extra2)
{
    const char *args[] = {account, password, receivers, text, extra1, extra2};
    return echo(6, args);
}

const char *Remoney(const char *account, const char *password)
{
    if (strcmp(account, "rich") == 0)
        return "12.5";
    const char *args[] = {account, password};
    return echo(2, args);
}

const char *Editpwd(const char *account, const char *oldPassword, const char *newPassword)
{
    const char *args[] = {account, oldPassword, newPassword};
    return echo(3, args);
}
