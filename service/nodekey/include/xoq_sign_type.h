#ifndef XOQ_SIGN_TYPE_H
#define XOQ_SIGN_TYPE_H
// The signature key types as the key wrappers number them, and the mapping to the platform's
// key-type numbers.

#include <cstdint>

enum class XoqSignType : int { Tesla = 0, Dilithium = 1, Bliss = 2, Picnic = 3 };

// The platform key type of an index (21 SIG_TESLA, 22 SIG_DILITHIUM, 20 SIG_BLISS, 19 PICNIC);
// an index outside 0 to 3 gives key type 0.
int32_t xoqSignTypeToKeyType(int index);
inline int32_t xoqSignTypeToKeyType(XoqSignType type)
{
    return xoqSignTypeToKeyType(static_cast<int>(type));
}
// The index of a platform key type; -1 for a type outside 19 to 22.
int xoqSignTypeFromKeyType(int32_t keyType);

#endif
