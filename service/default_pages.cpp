/*
 * Builds the small built-in HTML pages of a service, in Portuguese. One helper wraps a title and a
 * body in the shared page frame; one function writes three such pages to disk, and another returns
 * the "not found" page as a string without touching the disk.
 */
#include "service/default_pages.h"

#include <filesystem>
#include <fstream>

namespace vservice {

namespace {

// Accents as character references: the pages are plain ASCII whatever the
// navigator takes their charset for.
std::string page(const std::string& title, const std::string& body) {
    // Title and body go in unescaped, so callers pass ready markup; the title lands in both the
    // title element and the h1.
    return "<!DOCTYPE html>\r\n<html lang=\"pt-BR\"><head><meta charset=\"windows-1252\">"
           "<title>" +
           title +
           "</title>\r\n<style>body{font-family:sans-serif;margin:2em;max-width:44em}"
           "li{margin:.4em 0}code{background:#eee;padding:0 .2em}</style></head>\r\n<body>\r\n<h1>" +
           title + "</h1>\r\n" + body + "</body></html>\r\n";
}

const char* kHowToReplace =
    "<p>Estas s&atilde;o as p&aacute;ginas padr&atilde;o do servi&ccedil;o. Para mostrar outras, ponha-as na "
    "pasta <code>varnelo/pags/</code> da pasta de arquivos do servi&ccedil;o (a op&ccedil;&atilde;o "
    "<code>--files</code>).</p>\r\n";

}  // namespace

// Existing files with these three names are overwritten, and a false return can leave the earlier
// pages written.
bool writeDefaultPages(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path pags = fs::path(dir) / "varnelo" / "pags";
    std::error_code ec;
    fs::create_directories(pags, ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) return false;
    // The pages link to one another by these bare names, so renaming one means changing the hrefs
    // in the others.
    const std::pair<const char*, std::string> files[] = {
        {"index.htm",
         page("Varnelo 3",
              "<p>Bem-vindo ao servi&ccedil;o do Varnelo 3: grupos de jogo, bate-papo, notas e envio de "
              "aventuras.</p>\r\n<ul>\r\n<li><a href=\"menu.htm\">P&aacute;ginas</a></li>\r\n"
              "<li><a href=\"falvex00.htm\">O que j&aacute; rolou...</a></li>\r\n</ul>\r\n")},
        {"menu.htm",
         page("P&aacute;ginas",
              "<ul>\r\n<li><a href=\"index.htm\">In&iacute;cio</a></li>\r\n"
              "<li><a href=\"falvex00.htm\">O que j&aacute; rolou... (perguntas e respostas)</a></li>\r\n"
              "</ul>\r\n" +
                  std::string(kHowToReplace))},
        {"falvex00.htm",
         page("O que j&aacute; rolou...",
              "<p>Aqui aparecem as perguntas enviadas pela p&aacute;gina de perguntas do navegador e as suas "
              "respostas.</p>\r\n<p>Ainda n&atilde;o h&aacute; perguntas respondidas.</p>\r\n"
              "<p><a href=\"menu.htm\">Voltar &agrave;s p&aacute;ginas</a></p>\r\n")},
    };
    for (const auto& [name, text] : files) {
        // Binary mode keeps the \r\n already in the text from becoming \r\r\n on Windows.
        std::ofstream out(pags / name, std::ios::binary);
        out << text;
        if (!out) return false;
    }
    return true;
}

std::string notFoundPage() {
    return page("P&aacute;gina n&atilde;o encontrada",
                "<p>O servi&ccedil;o do Varnelo 3 n&atilde;o tem esta p&aacute;gina.</p>\r\n" +
                    std::string(kHowToReplace));
}

}  // namespace vservice
