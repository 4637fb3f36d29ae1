#ifndef XOQ_CERT_FILE_H
#define XOQ_CERT_FILE_H

/* Certificates as ".xcert" images, in memory and in files. The image, little-endian:
 *   0  u64 file signature 0x0F300C4711E29380     8  i32 version (written 1, any above 0 read)
 *   12 u8 content type (0x00 private key present, 0xF0 public key only; not read back)
 *   13 u32 sign type of the key (unaligned)      17 7 reserved zero bytes
 *   24 u64 public-key section size   32 u64 private-key section size   40 u64 metadata size
 *   48 u64 the key's last-used time  56 40 bytes name, NUL-padded
 *   96 public key | private key (absent when its size is 0) | metadata section
 * Metadata section: the items in ascending byte order of their names, each its name and a NUL,
 * u32 value length L, u8 type, L value bytes (scalars little-endian).
 * Messages carry the tag "xoq_cert_file". */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_cert.h"

XOQ_BEGIN_DECLS

#define XOQ_CERT_FILE_SIGNATURE UINT64_C(0x0F300C4711E29380)
#define XOQ_CERT_FILE_VERSION 1
#define XOQ_CERT_FILE_HEADER_SIZE 96u
#define XOQ_CERT_FILE_CONTENT_OFFSET 12u
#define XOQ_CERT_CONTENT_PRIVATE 0x00u
#define XOQ_CERT_CONTENT_PUBLIC 0xF0u
/* Files beyond this are refused unread; real certificates are a few kilobytes. */
#define XOQ_CERT_FILE_MAX_SIZE (64u * 1024u * 1024u)

/* xoq_cert_mem_save returns a new image of the certificate (the caller frees it; it holds the
 * private key, so wipe it first) and stores its size in *size; NULL with *size 0 when the
 * certificate has no public key or memory runs out. When the key carries inheritor data it is
 * first stored in the certificate as the custom item "Inheritor". */
uint8_t *xoq_cert_mem_save(xoq_cert_t *cert, uint32_t *size) XOQ_WUR;

/* xoq_cert_mem_load parses size bytes of image into a new registered certificate (release it
 * with xoq_cert_delete). NULL (logged) for an image shorter than its header, a wrong file
 * signature, a version below 1, section sizes the image does not hold, a sign type without a
 * key type, or key sections the key type refuses. A metadata item that does not fit in its
 * section ends the metadata; the items before it are kept. */
xoq_cert_t *xoq_cert_mem_load(const void *image, size_t size) XOQ_WUR;

/* xoq_cert_file_save writes the certificate's image to path. The image goes to a new file in the
 * same folder first and then replaces path in one step, so path holds either its old contents or
 * the whole new image; a symbolic link at path is replaced, never followed. The file is readable
 * by its owner only when it holds a private key. Returns 0; -2 the file cannot be created or put
 * in place (logged with the system's error text); -3 the image could not be written whole; -4 no
 * image could be made (path untouched). */
int xoq_cert_file_save(xoq_cert_t *cert, const char *path) XOQ_WUR;

/* xoq_cert_file_load returns xoq_cert_mem_load of the whole file at path, or NULL when it cannot
 * be opened (silently; a symbolic link at path is not followed), is no regular file, is larger
 * than XOQ_CERT_FILE_MAX_SIZE or cannot be read whole (logged). Opening never blocks. */
xoq_cert_t *xoq_cert_file_load(const char *path) XOQ_WUR;

/* xoq_cert_save_to_folder saves to "<folder>/<name>.xcert" and returns xoq_cert_file_save's
 * result; -2 (logged) when the certificate's name is no plain file name (empty, ".", "..", or
 * holding "/" or "\"). */
int xoq_cert_save_to_folder(xoq_cert_t *cert, const char *folder) XOQ_WUR;

/* xoq_cert_generate generates a random key of the type as xoq_cert_generate_mem does and saves
 * the certificate to path. Returns the new registered certificate, or NULL when generating
 * ("Can't generate certificat in memory!") or saving ("Can't save certificate to the file!";
 * the certificate is deleted) fails. */
xoq_cert_t *xoq_cert_generate(const char *name, const char *path, int32_t key_type) XOQ_WUR;

/* xoq_cert_serialize_meta returns the new metadata section of the certificate (caller frees) and
 * its size in *size; NULL with *size 0 when there are no items or no memory. Stores the key's
 * inheritor data first, as xoq_cert_mem_save does. */
uint8_t *xoq_cert_serialize_meta(xoq_cert_t *cert, size_t *size) XOQ_WUR;

/* xoq_cert_deserialize_meta adds the items of a metadata section of size bytes to the
 * certificate, replacing items of the same names, and stops at the first item that does not fit.
 * Takes n log n time in the items, whatever the order of their names. Returns the number of items
 * read, -1 for no certificate. */
int xoq_cert_deserialize_meta(xoq_cert_t *cert, const void *section, size_t size);

/* xoq_cert_name_is_file_name says whether name can stand for a file inside a folder: not empty,
 * not "." or "..", no "/" or "\". */
bool xoq_cert_name_is_file_name(const char *name);

XOQ_END_DECLS

#endif
