/* The tunnel interface in place of the TAP adapter, and the console set-up (nothing to do). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <unistd.h>

#include "xoq_win32.h"
#include "xoq_win32_internal.h"

#ifndef XOQ_TUN_IFNAME_DEFAULT
#define XOQ_TUN_IFNAME_DEFAULT "xoqtun0"
#endif
/* Interface names hold at most 15 characters (IFNAMSIZ with its terminator). */
_Static_assert(sizeof(XOQ_TUN_IFNAME_DEFAULT) <= 16, "tunnel interface name too long");

static wchar_t guid_cache[XOQ_WIN32_CACHE_LEN];
static wchar_t name_cache[XOQ_WIN32_CACHE_LEN];

static int tun_driver_present(void)
{
    int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    close(fd);
    return 1;
}

/* Fills cache with the interface name when the driver is there; the cache or NULL. */
static const wchar_t *interface_lookup(wchar_t *cache)
{
    const wchar_t *result = cache;
    pthread_mutex_lock(&xoq_win32_cache_lock);
    if (cache[0] == L'\0' &&
        (!tun_driver_present() ||
         xoq_win32_utf8_to_wide(cache, XOQ_WIN32_CACHE_LEN, XOQ_TUN_IFNAME_DEFAULT) != 0)) {
        cache[0] = L'\0';
        result = NULL;
    }
    pthread_mutex_unlock(&xoq_win32_cache_lock);
    return result;
}

const wchar_t *xoq_win32_tap_adapter_guid(void)
{
    return interface_lookup(guid_cache);
}

const wchar_t *xoq_win32_tap_adapter_name(void)
{
    if (xoq_win32_tap_adapter_guid() == NULL) {
        return NULL;
    }
    return interface_lookup(name_cache);
}

void xoq_console_setup(const char *title, const wchar_t *face_name, int unused1, int unused2)
{
    (void)title;
    (void)face_name;
    (void)unused1;
    (void)unused2;
}
