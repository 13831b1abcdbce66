/*
 * Builds the patient data page and moves data both ways between it and its caller: showPatient and
 * clearPatient fill or empty the four patient labels, setOrgans applies an OrganPreset to the four
 * removed-organ lists, and the getters read the labels, the complaints line and each list's item
 * index back. Every control gets an object name through named, so lookups such as findChild can
 * reach it by that name. The organ lists are built from one table, so list i in OrganPreset,
 * organ() and m_organs all mean the same table row.
 */
#include "station/measure/wizard/PatientDataPage.h"

#include "station/measure/wizard/NamedControls.h"
#include "station/measure/wizard/SentenceRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One row per removed-organ list: the object names and texts of its combo box and of one or two
// labels, and the words for its removed and kept items; a null secondLabel means the organ's name
// is a single label.
struct OrganList {
    const char* list;
    const char* firstLabel;
    const char* firstText;
    const char* secondLabel;
    const char* secondText;
    const char* removed;
    const char* kept;
};

const OrganList kOrganLists[] = {
    {"ComboBox1", "Label1", "Желчный", "Label3", "пузырь", "Удалён", "Не удалён"},
    {"ComboBox2", "Label2", "Матка", nullptr, nullptr, "Удалена", "Не удалена"},
    {"ComboBox3", "Label5", "Яичника", "Label4", "оба", "Удалены", "Не удалены"},
    {"ComboBox4", "Label11", "Предстательная", "Label12", "железа", "Удалена", "Не удалена"},
};

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named<QLabel>(parent, name, QString::fromUtf8(text));
}
} // namespace

// Indices are the combo items as the constructor adds them: 0 is "---", 1 the removed word, 2 the
// kept word. For sex 0 the prostate list is fixed at "Не удалена" and the other three start at
// "---" and stay editable; for any other value the uterus and ovary lists are fixed at their kept
// words while gall bladder and prostate stay open.
OrganPreset OrganPreset::forSex(int sex)
{
    if (sex == 0)
        return OrganPreset{{0, 0, 0, 2}, {true, true, true, false}};
    return OrganPreset{{0, 2, 2, 0}, {true, false, false, true}};
}

PatientDataPage::PatientDataPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(this, "Label22", "Данные пациента"));

    auto* patient = named<QGroupBox>(this, "GroupBox1");
    patient->setTitle(QStringLiteral("Пациент"));
    auto* patientGrid = new QGridLayout(patient);
    m_id = named<QLabel>(patient, "LID");
    m_patientName = named<QLabel>(patient, "Lfio");
    m_birth = named<QLabel>(patient, "Ldat_r");
    m_sex = named<QLabel>(patient, "Lsex");
    patientGrid->addWidget(m_id, 0, 0);
    patientGrid->addWidget(label(patient, "Label17", "ФИО"), 1, 0);
    patientGrid->addWidget(m_patientName, 1, 1);
    patientGrid->addWidget(label(patient, "Label18", "Дата рождения"), 2, 0);
    patientGrid->addWidget(m_birth, 2, 1);
    patientGrid->addWidget(label(patient, "Label19", "Пол"), 3, 0);
    patientGrid->addWidget(m_sex, 3, 1);
    layout->addWidget(patient);

    QLabel* complaints = label(this, "Label13", "Жалобы пациента");
    layout->addWidget(complaints);
    m_complaints = named<QLineEdit>(this, "Edit2");
    m_complaints->setMaxLength(kComplaintsWidth);
    complaints->setBuddy(m_complaints);
    layout->addWidget(m_complaints);

    auto* organs = named<QGroupBox>(this, "GroupBox3");
    organs->setTitle(QStringLiteral("Удалены органы"));
    auto* organGrid = new QGridLayout(organs);
    // The bound matches the four table rows and the four slots of m_organs; row i fills grid row
    // i, with the label in column 0 and its list in column 1.
    for (int i = 0; i < 4; ++i) {
        const OrganList& o = kOrganLists[i];
        QLabel* first = label(organs, o.firstLabel, o.firstText);
        organGrid->addLayout(o.secondLabel ? sentenceRow({first, label(organs, o.secondLabel, o.secondText)})
                                           : sentenceRow({first}),
                             i, 0);
        auto* box = named<QComboBox>(organs, o.list);
        first->setBuddy(box);
        box->addItems({QStringLiteral("---"), QString::fromUtf8(o.removed), QString::fromUtf8(o.kept)});
        organGrid->addWidget(box, i, 1);
        m_organs[size_t(i)] = box;
    }
    layout->addWidget(organs);

    auto* buttons = new QHBoxLayout;
    m_back = named<QPushButton>(this, "Button2", QStringLiteral("Назад"));
    m_next = named<QPushButton>(this, "Button1", QStringLiteral("Далее"));
    buttons->addWidget(m_back);
    buttons->addStretch();
    buttons->addWidget(m_next);
    layout->addStretch();
    layout->addLayout(buttons);
}

void PatientDataPage::clearPatient()
{
    for (QLabel* l : {m_id, m_birth, m_patientName, m_sex})
        l->clear();
}

void PatientDataPage::clearComplaints() { m_complaints->clear(); }

void PatientDataPage::showPatient(const PatientCard& card)
{
    m_id->setText(card.id);
    m_patientName->setText(card.name);
    m_birth->setText(card.birth);
    m_sex->setText(card.sexText);
    // A new card also empties the complaints, so text typed for the previous patient does not
    // carry over.
    m_complaints->clear();
}

void PatientDataPage::setOrgans(const OrganPreset& preset)
{
    for (size_t i = 0; i < m_organs.size(); ++i) {
        m_organs[i]->setCurrentIndex(preset.index[i]);
        m_organs[i]->setEnabled(preset.enabled[i]);
    }
}

QString PatientDataPage::patientName() const { return m_patientName->text(); }
QString PatientDataPage::birthText() const { return m_birth->text(); }
QString PatientDataPage::sexText() const { return m_sex->text(); }
QString PatientDataPage::complaints() const { return m_complaints->text(); }
// list must lie in 0 to 3, the rows of kOrganLists; the returned index has the same 0, 1, 2
// meaning as in OrganPreset.
int PatientDataPage::organ(int list) const { return m_organs[size_t(list)]->currentIndex(); }
