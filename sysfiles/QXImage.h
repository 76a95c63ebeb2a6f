/* The controller image's side of a download module: the generation of these
 * system files, which every object built against them carries, and the entry
 * points of the generated program that the image's start-up calls.
 *
 * Generation stamp: each translation unit that includes the controller headers
 * holds the text "QXGEN:<generation>" in the section ".qx_generation" of its
 * object, so the download module and every library object linked into it carry
 * the generation they were built against. The image refuses a module whose
 * stamps differ from its own. Raise QX_SYSFILES_GENERATION whenever a change of
 * these headers changes a layout, a routine or a table that a module and the
 * image share. */
#ifndef QXIMAGE_H
#define QXIMAGE_H

#define QX_SYSFILES_GENERATION 1
#define QX_GENERATION_SECTION ".qx_generation"
#define QX_GENERATION_PREFIX "QXGEN:"

#define QX_GENERATION_TEXT_(n) QX_GENERATION_PREFIX #n
#define QX_GENERATION_TEXT(n) QX_GENERATION_TEXT_(n)

#if defined(__GNUC__) && defined(__ELF__)
static const char qx_sysfiles_generation_stamp[]
    __attribute__((used, aligned(1), section(QX_GENERATION_SECTION))) =
        QX_GENERATION_TEXT(QX_SYSFILES_GENERATION);
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The routines of the generated program that the image calls; a routine the
 * program does not have is a null pointer (the start-up of the platforms
 * outside the 5200 family creates its tasks inside init_application). */
struct qx_image_entries {
    int (*init_application)(void);
    void (*create_rate_group_tasks)(void);
    void (*master_clock)(void);
    void (*suspend_rate_groups)(void);
    void (*delete_rate_groups)(void);
    void (*shutdown_memory)(void);
    void (*update_ee)(void);
};

/* Boots the program, runs it on the base tick and stops it in order; the
 * process's exit code. */
int qx_image_main(int argc, char **argv, const struct qx_image_entries *entries);

#ifdef __cplusplus
}
#endif

#endif
