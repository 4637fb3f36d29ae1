/*
 * Joins the password-reset address at compile time; the host macro must be a string literal.
 */
#include "gui_constants.h"

const QString URL_RESET_PASSWORD =
    QStringLiteral("https://" XOQ_RESET_PASSWORD_HOST "/wp-json/xoqvpn/v1/reset/password/");
