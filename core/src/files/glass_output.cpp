#include "glass/glass_output.h"

#include <algorithm>

#include "files/c_names.h"
#include "files/file_identity.h"
#include "glass/errors.h"
#include "glass/file_write.h"
#include "glass/glass_compress.h"

namespace glass {
namespace {

bool ends_with_ignoring_case(const std::string& text, std::string_view end) {
    if (text.size() < end.size()) {
        return false;
    }
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

CExport c_export(const GlassOutput& output) {
    CExport target;
    target.source = output.file;
    target.header = output.header;
    target.name = output.name;
    target.align = output.align;
    target.align_pairs = output.align_pairs;
    target.compress = output.coding == GlassCoding::rle;
    return target;
}

std::string made_name(const GlassOutput& output) {
    return output.name.empty() ? c_identifier_from_stem(output.file.stem().string()) : output.name;
}

std::string as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> as_bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

GlassFormatTraits glass_format_traits(GlassFormat format) {
    switch (format) {
        case GlassFormat::binary:
            return {"bin", ".bin", false};
        case GlassFormat::c_source:
            return {"c", ".c", true};
    }
    throw GlassError("an output format this program does not know");
}

std::optional<GlassFormat> glass_format_named(std::string_view word) {
    for (const GlassFormat format : glass_formats) {
        if (glass_format_traits(format).word == word) {
            return format;
        }
    }
    return std::nullopt;
}

GlassFormat glass_format_for(const std::filesystem::path& output) {
    const std::string name = output.filename().string();
    if (ends_with_ignoring_case(name, ".h")) {
        const std::string source = output.stem().string() + ".c";
        throw GlassError("'" + name + "' names a header, which is written only beside its C source: give '" +
                         source + "' for both");
    }
    for (const GlassFormat format : glass_formats) {
        const GlassFormatTraits traits = glass_format_traits(format);
        if (traits.c_source && ends_with_ignoring_case(name, traits.extension)) {
            return format;
        }
    }
    // Any other name is the glass buffer itself, as the window always wrote.
    return GlassFormat::binary;
}

GlassOutput glass_output_for(const std::filesystem::path& file) {
    GlassOutput output;
    output.file = file;
    output.format = glass_format_for(file);
    return output;
}

std::vector<OutputFile> output_files(const GlassOutput& output) {
    switch (output.format) {
        case GlassFormat::binary:
            if (output.highlight && output.file != "-") {
                return {{OutputRole::glass, output.file},
                        {OutputRole::highlight, highlight_path(output.file)}};
            }
            return {{OutputRole::glass, output.file}};
        case GlassFormat::c_source:
            if (output.file == "-") {
                if (output.header.empty()) {
                    return {{OutputRole::c_source, output.file}};
                }
                return {{OutputRole::c_source, output.file}, {OutputRole::c_header, output.header}};
            }
            return {{OutputRole::c_source, output.file},
                    {OutputRole::c_header, header_path(c_export(output))}};
    }
    return {};
}

std::vector<OutputBytes> output_bytes(const GlassBuffer& glass, const GlassOutput& output,
                                      const Highlight* highlight) {
    const std::vector<OutputFile> files = output_files(output);
    switch (output.format) {
        case GlassFormat::binary: {
            std::vector<OutputBytes> out;
            switch (output.coding) {
                case GlassCoding::raw:
                    out.push_back({files[0], as_text(glass.bytes())});
                    break;
                case GlassCoding::rle:
                    out.push_back({files[0], as_text(compress_glass(glass))});
                    break;
            }
            if (files.size() > 1) {
                if (highlight == nullptr || highlight->width != glass.width() ||
                    highlight->height != glass.height()) {
                    throw GlassError("the highlight of '" + output.file.string() +
                                     "' is missing or not the glass's size");
                }
                out.push_back({files[1], as_text(highlight_file_bytes(*highlight))});
            }
            return out;
        }
        case GlassFormat::c_source: {
            const std::string name = made_name(output);
            if (auto problem = c_identifier_problem(name)) {
                throw GlassError(*problem);
            }
            if (auto problem = c_reserved_name_problem(name)) {
                throw GlassError(*problem);
            }
            if (auto problem = output.align_pairs ? c_macro_name_problem(name) : std::nullopt) {
                throw GlassError(*problem);
            }
            CExport target = c_export(output);
            target.name = name;
            if (output.file == "-") {
                target.source.clear();
            } else if (files.size() > 1 && (files[1].path == output.file ||
                                            file_identity(files[1].path) == file_identity(output.file))) {
                throw GlassError("the header '" + files[1].path.string() + "' would replace the C source");
            }
            CSourceText text = glass_c_source(glass, target, output.description);
            std::vector<OutputBytes> out{{files[0], std::move(text.source)}};
            if (files.size() > 1) {
                out.push_back({files[1], std::move(text.header)});
            }
            return out;
        }
    }
    return {};
}

void check_output(const GlassOutput& output) {
    // The C text of an empty glass meets every check a glass's would.
    const Highlight empty;
    (void)output_bytes(GlassBuffer::zeroed(0, 0), output, &empty);
}

std::size_t write_output_bytes(const std::vector<OutputBytes>& files) {
    for (const OutputBytes& file : files) {
        if (file.file.path == "-") {
            throw GlassError("standard output is written by the program, not as a file");
        }
    }
    std::vector<FileBytes> written;
    for (const OutputBytes& file : files) {
        // A header whose text is unchanged keeps its time, so that what
        // includes it is not compiled again. Only a file of the very size is
        // read to find out.
        if (file.file.role == OutputRole::c_header && file_holds(file.file.path, file.bytes)) {
            continue;
        }
        written.push_back({file.file.path, as_bytes(file.bytes)});
    }
    // A pair is written whole or not at all.
    write_files_atomically(written);
    return files.empty() ? 0 : files.front().bytes.size();
}

std::size_t write_glass(const GlassBuffer& glass, const GlassOutput& output, const Highlight* highlight) {
    return write_output_bytes(output_bytes(glass, output, highlight));
}

}  // namespace glass
