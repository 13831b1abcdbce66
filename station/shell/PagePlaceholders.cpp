#include "station/shell/PagePlaceholders.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace {
QTableView* grid(QWidget* parent, const char* name, int columns)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(new QStandardItemModel(0, columns, view));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    return view;
}
} // namespace

QWidget* placeholder::page(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

QWidget* placeholder::registerPage()
{
    QWidget* page = placeholder::page(QStringLiteral("TabSheet6"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    QTableView* patients = grid(page, "DBGridEh1", 6);
    patients->model()->setHeaderData(0, Qt::Horizontal, QStringLiteral("№"));
    patients->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(patients, 3);
    layout->addWidget(grid(page, "DBGridEh2", 9), 2);
    return page;
}

QWidget* placeholder::runPage()
{
    QWidget* page = placeholder::page(QStringLiteral("TabSheet4"));
    auto* companies = new QComboBox(page);
    companies->setObjectName(QStringLiteral("ComboBox6"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(companies);
    layout->addStretch(1);
    return page;
}
