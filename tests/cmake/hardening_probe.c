/* A program small enough to build in a moment that still gives each hardening flag something to
 * mark: a local array whose address escapes (the stack protector) and libc calls whose buffer
 * sizes the compiler knows (the fortified forms). */
#include <stdio.h>

int main(int argc, char **argv)
{
    char name[64];
    snprintf(name, sizeof name, "%s-%d", argc > 1 ? argv[1] : "probe", argc);
    printf("%s\n", name);
    return 0;
}
