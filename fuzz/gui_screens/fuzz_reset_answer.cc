// The password-reset site's answer: any bytes are read without harm, and only an object under
// "result" can ever say the link was sent or name a refusal.
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "password_recovery_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const PasswordRecoveryScreen::Answer answer = PasswordRecoveryScreen::parseAnswer(bytes);
    if (answer != PasswordRecoveryScreen::Answer::Unknown &&
        !QJsonDocument::fromJson(bytes).object().value("result").isObject()) {
        std::abort();
    }
    return 0;
}
