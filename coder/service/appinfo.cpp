/*
 * Writes the application's information file one line per call; a flag shared by the calls tells
 * the first, which opens the file anew and writes the banner, from the later ones, which append.
 */
#include "service/appinfo.h"

#include <cstdio>

#include "core/console.h"
#include "core/storage.h"
#include "core/outfiles.h"
#include "core/settings.h"

namespace {
bool appinfo_created = false;

std::string appinfo_path() {
    // The application's name: the base name without a leading directory.
    const std::string& name = uv_app_name.empty() ? app_base_name : uv_app_name;
    // jobs/pump gives cut 4 and the name pump; without a separator the whole name is used.
    const size_t cut = name.find_last_of("\\/");
    return format_text("%s.Appinfo", (cut == std::string::npos ? name : name.substr(cut + 1)).c_str());
}

void put(FILE* f, const std::string& text) { std::fwrite(text.data(), 1, text.size(), f); }
}  // namespace

void write_appinfo(const std::string& name, const std::string& value) {
    const std::string path = appinfo_path();
    FILE* f = std::fopen(output_path(path).c_str(), appinfo_created ? "ab" : "wb");
    if (f == nullptr) {
        con_error("Error:  Couldn't open file \"%s\" for writing.\n", path.c_str());
        coder_exit(2);
    }
    if (!appinfo_created) {
        put(f, "\n======================================================\n");
        put(f, "         This is a CODER generated file");
        put(f, "\n======================================================\n");
        appinfo_created = true;
    }
    put(f, name + " : " + value + "\n");
    // fwrite buffers, so a full disk may show up only when fclose flushes the text; this test
    // catches it.
    if (std::fclose(f) != 0) {
        con_error("Error:  Couldn't open file \"%s\" for writing.\n", path.c_str());
        coder_exit(2);
    }
}

void reset_appinfo() { appinfo_created = false; }
