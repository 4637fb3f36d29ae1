/* The line grammar of configuration files. */
#include <stdlib.h>
#include <string.h>

#include "xoq_config.h"
#include "xoq_log.h"

/* Turns configuration text into a tree of sections and their parameters. xoq_config_from_text cuts
   the text into lines, and parse_line sends each one to add_section or add_param. The parser
   struct carries the current section between lines, so a parameter belongs to the nearest header
   stored above it. New items go to the front of their lists, which is why lookups meet the last
   occurrence first. Names and values are copied, so the tree keeps no pointer into the text. */
#define LOG_TAG "xoq_config"

typedef struct parser {
    xoq_config_t *config;
    xoq_config_item_t *section; /* the current section, NULL before the first header */
} parser;

static int is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static char *copy_text(const char *text, size_t len)
{
    char *out = malloc(len + 1);
    if (out) {
        memcpy(out, text, len);
        out[len] = '\0';
    }
    return out;
}

/* Cuts a longer name to XOQ_CONFIG_NAME_MAX bytes without telling the caller, so two names that
   differ only after that point become equal. */
static void copy_name(char dst[XOQ_CONFIG_NAME_MAX + 1], const char *name, size_t len)
{
    if (len > XOQ_CONFIG_NAME_MAX) {
        len = XOQ_CONFIG_NAME_MAX;
    }
    memcpy(dst, name, len);
    dst[len] = '\0';
}

/* A repeated header gets an item of its own in front of the earlier one; the two are not merged. */
static void add_section(parser *p, const char *name, size_t len)
{
    xoq_config_item_t *s = calloc(1, sizeof(*s));
    if (!s) {
        return;
    }
    copy_name(s->name, name, len);
    s->next = p->config->internal->item_root;
    p->config->internal->item_root = s;
    p->section = s;
}

/* Splits "[a, b ,c]" into its elements: the outer characters go, empty elements are dropped,
 * and each element loses one leading blank and then one trailing blank or "]". */
static int fill_array(xoq_config_item_t *item, const char *value, size_t len)
{
    const char *inner = value + 1;
    size_t inner_len = len >= 2 ? len - 2 : 0;
    /* One slot more than there are commas bounds the element count, since a piece between commas
       yields at most one element. "[a, b ,c]" has inner text of 7 characters, two commas and three
       slots. */
    size_t slots = 1;
    for (size_t i = 0; i < inner_len; i++) {
        slots += inner[i] == ',';
    }
    item->value.array = calloc(slots, sizeof(char *));
    if (!item->value.array) {
        return -1;
    }
    item->is_array = true;
    for (size_t start = 0; start <= inner_len;) {
        size_t end = start;
        while (end < inner_len && inner[end] != ',') {
            end++;
        }
        const char *e = inner + start;
        size_t n = end - start;
        if (n > 0 && item->array_length < UINT16_MAX) {
            /* Only one blank goes from each side, so " b " becomes "b". A piece that is a single
               blank shrinks to length 0 here and is still stored, as an empty string. */
            if (is_space(*e)) {
                e++;
                n--;
            }
            if (n > 0 && (is_space(e[n - 1]) || e[n - 1] == ']')) {
                n--;
            }
            char *copy = copy_text(e, n);
            if (!copy) {
                return -1;
            }
            /* The length grows only after a successful copy, so it counts valid pointers even when
               a later copy fails. */
            item->value.array[item->array_length++] = copy;
        }
        start = end + 1;
    }
    return 0;
}

/* Splits the line at the first blank, tab or "=". For "port = 80" the name ends at 4, the
   separators run up to 7 and the value is "80". Over-long names and values are logged and
   shortened, not rejected. */
static void add_param(parser *p, const char *content, size_t len)
{
    size_t name_len = 0;
    while (name_len < len && content[name_len] != ' ' && content[name_len] != '=' &&
           content[name_len] != '\t') {
        name_len++;
    }
    if (name_len > XOQ_CONFIG_NAME_MAX) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING,
                      "Too long param name in config, %u is more than %u maximum",
                      (unsigned)name_len, (unsigned)XOQ_CONFIG_NAME_MAX);
    }
    size_t v = name_len;
    /* Takes the whole run of separators, so a value cannot begin with "=", while one further
       inside it is kept. */
    while (v < len && (content[v] == ' ' || content[v] == '\t' || content[v] == '=')) {
        v++;
    }
    const char *value = content + v;
    size_t value_len = len - v;
    if (value_len > XOQ_CONFIG_VALUE_MAX) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING,
                      "Too long param value in config, %u is more than %u maximum",
                      (unsigned)value_len, (unsigned)XOQ_CONFIG_VALUE_MAX);
        value_len = XOQ_CONFIG_VALUE_MAX;
    }
    while (value_len > 0 && (value[value_len - 1] == ' ' || value[value_len - 1] == '\t')) {
        value_len--;
    }
    if (!p->section) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Can't add param to a tree without current section");
        return;
    }
    /* An empty array leaves no item at all, so an earlier parameter of the same name in this
       section stays the one found first. */
    if (value_len >= 2 && value[0] == '[' && value[1] == ']') {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "Empty array!");
        return;
    }
    xoq_config_item_t *item = calloc(1, sizeof(*item));
    if (!item) {
        return;
    }
    copy_name(item->name, content, name_len);
    /* linked first, so that close frees whatever a failed copy leaves behind */
    item->next = p->section->children;
    p->section->children = item;
    if (value_len > 0 && value[0] == '[') {
        if (fill_array(item, value, value_len) != 0) {
            xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "No memory for the array %s", item->name);
        }
    } else {
        item->value.str = copy_text(value, value_len);
    }
}

static void parse_line(parser *p, const char *line, size_t len)
{
    while (len > 0 && *line == ' ') {
        line++;
        len--;
    }
    if (len == 0 || *line == '#') {
        return;
    }
    /* The brackets must enclose the whole line. "[net]" is a header, whereas "list = [a]" starts
       with another character and becomes a parameter. */
    if (line[0] == '[' && line[len - 1] == ']' && len >= 2) {
        add_section(p, line + 1, len - 2);
    } else {
        add_param(p, line, len);
    }
}

/* Returns a new configuration, or NULL when one of the two base structures cannot be allocated.
   Later allocation failures do not end the parse. */
xoq_config_t *xoq_config_from_text(const char *text, size_t size)
{
    xoq_config_t *config = calloc(1, sizeof(*config));
    if (config) {
        config->internal = calloc(1, sizeof(*config->internal));
    }
    if (!config || !config->internal) {
        free(config);
        return NULL;
    }
    parser p = {.config = config, .section = NULL};
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        /* Either line-end character ends a line, so "\r\n" gives an empty piece between the two,
           which the length test below drops. */
        while (end < size && text[end] != '\r' && text[end] != '\n') {
            end++;
        }
        if (end > pos) {
            parse_line(&p, text + pos, end - pos); /* the last line counts without a line end too */
        }
        pos = end + 1;
    }
    return config;
}
