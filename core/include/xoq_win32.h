#ifndef XOQ_WIN32_H
#define XOQ_WIN32_H

#include <wchar.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* Questions about the installation that the programs above the library ask: where the shared data
 * lives, which user runs the program, which tunnel device the data path uses. On Linux:
 *
 * - Wide texts are wchar_t, that is UTF-32 code points (QString::fromWCharArray reads them
 *   directly); narrow texts are UTF-8. The two forms of one lookup hold the same text.
 * - Every returned text is a process-wide cache (at most 259 characters) that stays valid for the
 *   life of the process; callers never free or change it. A failed lookup caches nothing, so a
 *   later call tries again. The caches are filled under a lock. */

/* xoq_win32_common_documents returns the machine-wide data root: the environment variable
 * XOQ_DATA_ROOT when it is set and not empty (for tests and development; ignored in programs
 * started with raised privileges), else the build setting XOQ_DATA_ROOT_DEFAULT ("/var/lib").
 * Trailing "/" are dropped. The programs keep their data in <root>/YaltoVPN, the window its logs
 * in <root>/YaltoVPN/log and the service its own in <root>/YaltoVPN/service-log. NULL when the root
 * is not an absolute path naming an existing folder; the empty text (not cached) when it is longer
 * than 259 characters. The first successful answer is kept for the life of the process.
 * xoq_win32_common_documents_w gives the same as wide text. */
const char *xoq_win32_common_documents(void);
const wchar_t *xoq_win32_common_documents_w(void);

/* The data folders' names under the root. */
#define XOQ_PROGRAM_FOLDER_NAME "YaltoVPN"
#define XOQ_LOG_FOLDER_NAME "log"
#define XOQ_SERVICE_LOG_FOLDER_NAME "service-log"

/* xoq_data_folders_create makes <root>/YaltoVPN (mode 0755, the service's data, writable by its
 * owner only), <root>/YaltoVPN/log (mode 1777 with the sticky bit: every program may write its
 * logs, nobody may remove or replace another user's files) and <root>/YaltoVPN/service-log (mode
 * 0750 in root's group: the service's own logs, which no other user can read or plant names in)
 * and sets those modes on folders that exist already. Neither folder is ever reached through a
 * symbolic link, and a process running as root refuses folders owned by another user (someone
 * planted them) and gives its folders root's group. Returns 0, or -1
 * with errno set (ENOENT: no data root; ELOOP or ENOTDIR: a link or a file stands there; EPERM:
 * foreign owner or a mode that cannot be set). */
int xoq_data_folders_create(void) XOQ_WUR;

/* xoq_win32_user_profile_w returns the home folder of the user the program acts for, read again
 * on every call into one buffer: the invoking user's (SUDO_UID or PKEXEC_UID) when the process
 * runs as root through sudo or pkexec, else the real user's, from the password database ($HOME
 * when the user has no entry). The buffer holds the empty text when nothing is found. */
const wchar_t *xoq_win32_user_profile_w(void);

/* xoq_win32_profile_sid returns, in place of a security identifier, the user id (decimal text) of
 * the password-database entry whose home folder equals profile_path exactly. NULL when profile_path
 * is NULL or no entry matches. Answers are kept per path. */
const wchar_t *xoq_win32_profile_sid(const wchar_t *profile_path);

/* xoq_win32_tap_adapter_guid returns the name of the tunnel interface the data path creates (the
 * build setting XOQ_TUN_IFNAME_DEFAULT, "xoqtun0") when the tunnel driver is present, that is when
 * /dev/net/tun opens for reading and writing; else NULL. xoq_win32_tap_adapter_name returns the
 * interface's connection name, which on Linux is the same interface name; NULL without a driver. */
const wchar_t *xoq_win32_tap_adapter_guid(void);
const wchar_t *xoq_win32_tap_adapter_name(void);

/* The registry roots xoq_win32_read_string answers for. */
typedef enum xoq_win32_hkey { XOQ_WIN32_HKEY_LOCAL_MACHINE = 0 } xoq_win32_hkey_t;

/* xoq_win32_read_string reads a string value from the few registry values the Linux layer keeps
 * under HKEY_LOCAL_MACHINE (key and value names compared without regard to letter case):
 *   "SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders", "Common Documents":
 *       the data root (xoq_win32_common_documents_w);
 *   "SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList\<uid>", "ProfileImagePath":
 *       the home folder of the password-database entry of that user id.
 * Returns a new wide text (the caller frees it), or NULL with errno ENOENT when the value is not
 * present (any other key or value, an unknown user, an empty answer or one longer than 129
 * characters, which a registry read would not hold either), EINVAL for a NULL name or another
 * root, ENOMEM when memory runs out. */
wchar_t *xoq_win32_read_string(xoq_win32_hkey_t key, const wchar_t *subkey,
                               const wchar_t *value) XOQ_WUR;

/* xoq_console_setup does nothing on Linux: a terminal keeps its own font, palette and size. */
void xoq_console_setup(const char *title, const wchar_t *face_name, int unused1, int unused2);

XOQ_END_DECLS

#endif
