#ifndef XOQ_CHAIN_COMMON_H
#define XOQ_CHAIN_COMMON_H

/* Chain addresses, hash texts, network ids and the text dumps of flags and signatures.
 *
 * A chain address is 77 bytes, little-endian, packed:
 *   0  u8 version 1 | 1  u64 net_id | 9  u32 sign type of the key | 13 32 bytes SHA3-256 of the
 *   key's serialised public key | 45 32 bytes checksum, SHA3-256 of bytes 0 to 44
 * Its text form is the base58 text of the 77 bytes. A valid checksum proves only that the address
 * was not garbled; it says nothing about who holds the key.
 *
 * Messages are logged under "xoq_chain_common". */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"
#include "xoq_hash.h"
#include "xoq_string.h"

XOQ_BEGIN_DECLS

#define XOQ_CHAIN_ADDR_SIZE 77u
#define XOQ_CHAIN_ADDR_VERSION 1u
#define XOQ_CHAIN_ADDR_NET_ID_OFFSET 1u
#define XOQ_CHAIN_ADDR_SIGN_TYPE_OFFSET 9u
#define XOQ_CHAIN_ADDR_KEY_HASH_OFFSET 13u
#define XOQ_CHAIN_ADDR_CHECKSUM_OFFSET 45u
/* The base58 text of an address, terminator included, fits in this many bytes. */
#define XOQ_CHAIN_ADDR_TEXT_SIZE 107u

/* "0x", 64 hexadecimal digits and the terminator. */
#define XOQ_CHAIN_HASH_TEXT_SIZE 67u
/* The buffer xoq_chain_hash_to_text_new returns. */
#define XOQ_CHAIN_HASH_TEXT_NEW_SIZE 71u

typedef struct xoq_chain_addr {
    uint8_t raw[XOQ_CHAIN_ADDR_SIZE];
} xoq_chain_addr_t;

/* xoq_chain_addr_fill writes version 1, net_id, sign_type and the key hash to addr, then the
 * checksum over them. Returns 0, or -1 with nothing written when addr or key_hash is NULL. */
int xoq_chain_addr_fill(xoq_chain_addr_t *addr, uint32_t sign_type, const xoq_hash_fast_t *key_hash,
                        uint64_t net_id) XOQ_WUR;

/* xoq_chain_addr_fill_from_key fills addr for key: the sign type of the key's type and the hash
 * of its serialised public key. Returns 0; -1 with nothing written for a missing address or key,
 * and for a key without a public key ("Can't fill address from key, its empty"). */
int xoq_chain_addr_fill_from_key(xoq_chain_addr_t *addr, const xoq_enc_key_t *key,
                                 uint64_t net_id) XOQ_WUR;

/* xoq_chain_key_hash writes SHA3-256 of the key's serialised public key to *hash, the hash by
 * which addresses and signature blocks name their key. Returns 0, or -1 for a missing key or
 * hash, or a key without a public key. */
int xoq_chain_key_hash(const xoq_enc_key_t *key, xoq_hash_fast_t *hash) XOQ_WUR;

/* xoq_chain_addr_checksum_ok returns 1 when bytes 45 to 76 are the hash of bytes 0 to 44, -1
 * otherwise or for NULL. */
int xoq_chain_addr_checksum_ok(const xoq_chain_addr_t *addr);

/* xoq_chain_addr_from_text returns a new address (the caller frees it) decoded from its base58
 * text, or NULL for NULL or an empty text, a text that does not decode to exactly 77 bytes, a
 * checksum that does not hold, or no memory. */
xoq_chain_addr_t *xoq_chain_addr_from_text(const char *text) XOQ_WUR;

/* xoq_chain_addr_to_text returns the base58 text of addr in a new buffer of
 * XOQ_CHAIN_ADDR_TEXT_SIZE bytes (the caller frees it), or NULL for NULL or no memory. */
char *xoq_chain_addr_to_text(const xoq_chain_addr_t *addr) XOQ_WUR;

/* xoq_chain_hash_to_text_new returns "0x" and the 32 bytes as 64 upper-case hexadecimal digits
 * in a new buffer of XOQ_CHAIN_HASH_TEXT_NEW_SIZE bytes (the caller frees it); NULL for NULL or
 * no memory. */
char *xoq_chain_hash_to_text_new(const xoq_hash_fast_t *hash) XOQ_WUR;

/* xoq_chain_hash_to_text writes "0x", 64 lower-case hexadecimal digits and a terminator to text,
 * which holds text_size bytes, and returns 66. A text_size under 67 is logged ("String for hash
 * too small, need %u but have only %u"), an empty text written when there is room for it, and -1
 * returned; -1 also for NULL. */
int xoq_chain_hash_to_text(const xoq_hash_fast_t *hash, char *text, size_t text_size) XOQ_WUR;

/* xoq_chain_net_id_from_text reads a network id written as a C number ("0x" hexadecimal, "0"
 * octal, otherwise decimal), logging it ("net id: %s", debug). Returns 0 (logged as an error:
 * "Wrong input string \"%s\" not recognized as network id") for NULL, a text that is no number
 * or the id 0. */
uint64_t xoq_chain_net_id_from_text(const char *text);

/* xoq_chain_flags_dump appends to str "NONE" for 0, else the names of the set bits 0 to 4 in bit
 * order from "NONE", "ALL_BLOCKED", "ALL_ALLOWED", "ALL_FROZEN", "ALL_UNFROZEN" joined by ", ";
 * then a line end. Higher bits are not named. Nothing for a NULL str. */
void xoq_chain_flags_dump(xoq_string_t *str, uint16_t flags);

/* xoq_chain_signs_dump appends to str "signatures: " and then "<NONE>\n" for signs_size 0, or a
 * line end and a line per signature block of the signs_size bytes at signs:
 * "%d) %s, %s, %zu bytes\n" with its number from 1, the hash text of its public key
 * (xoq_chain_hash_to_text_new), its sign type name and its block size. A block whose signature
 * size is 0 gives "<CORRUPTED - 0 size signature>\n", one whose public key gives no hash
 * "<CORRUPTED - can't calc hash>\n", one that does not fit in what is left
 * "<CORRUPTED - signature past the end>\n"; after a 0 size or a block past the end the dump
 * stops, after a missing hash it goes on with the next block. */
void xoq_chain_signs_dump(xoq_string_t *str, const void *signs, size_t signs_size);

XOQ_END_DECLS

#endif
