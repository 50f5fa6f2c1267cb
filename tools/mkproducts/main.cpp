// Makes the products catalogues from their readable source:
//   kv-mkproducts products.csv PRODUCTS.PRD PRODUCTS_GR.PRD
#include "products_source.h"

#include "common/code_page.h"
#include "editors/products/catalogue/products_catalogue.h"

#include <QCoreApplication>

#include <cstdio>

// Reads and checks the whole source before anything is written, so a bad line leaves both
// catalogues untouched. Exits with 2 for a wrong command line and with 1 for a failed read, parse
// or write.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts too, so three paths make four arguments.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: kv-mkproducts SOURCE.csv PRODUCTS.PRD PRODUCTS_GR.PRD\n");
        return 2;
    }
    const kv::Result<QByteArray> source =
        kv::ReadFileBytesAtMost(args[1], kv::ReadKind::ProductsSource);
    if (!source) {
        std::fprintf(stderr, "kv-mkproducts: %s\n", qPrintable(source.message()));
        return 1;
    }
    QList<kv::SourceProduct> products;
    QString error;
    if (!kv::ParseProductsSource(*source, products, error)) {
        std::fprintf(stderr, "kv-mkproducts: %s: %s\n", qPrintable(args[1]), qPrintable(error));
        return 1;
    }

    // Both catalogues hold single-byte Greek text (windows-1253), as the
    // studies of the users do.
    kv::SetCodePageName(QStringLiteral("WINDOWS-1253"));
    QList<kv::ProductRecord> current;
    QList<kv::ProductRecord> greek;
    for (const kv::SourceProduct &p : products) {
        current.append(p.record);
        // The Greek record starts as a full copy, so record numbers and physical values agree
        // between the two lists and just the two texts differ.
        kv::ProductRecord g = p.record;
        g.ProdName = p.greekName;
        g.Category = kv::GreekCategory(p.record.Category);
        greek.append(g);
    }
    // A failed first write skips the second; when the second fails, the first has already been
    // written.
    if (!kv::ProductsCatalogue(args[2]).writeAll(current) ||
        !kv::ProductsCatalogue(args[3], QStringLiteral("WINDOWS-1253")).writeAll(greek)) {
        std::fprintf(stderr, "kv-mkproducts: cannot write the catalogues\n");
        return 1;
    }
    return 0;
}
