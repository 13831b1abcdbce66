#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What page 1 shows of the selected patient.
struct PatientCard {
    QString id;
    QString name;
    QString birth;   // dd.MM.yyyy
    QString sexText; // U62 or U63
};

// The removed-organ lists as a test starts: chosen item and whether it can be changed.
struct OrganPreset {
    std::array<int, 4> index{};
    std::array<bool, 4> enabled{};

    // sex 0 is a woman, anything else a man.
    static OrganPreset forSex(int sex);
};

// The page "Данные пациента": the patient's labels, the complaints and the four removed-organ
// lists (gall bladder, uterus, both ovaries, prostate).
class PatientDataPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kComplaintsWidth = 762;

    explicit PatientDataPage(QWidget* parent = nullptr);

    void clearPatient();
    void clearComplaints();
    void showPatient(const PatientCard& card);
    void setOrgans(const OrganPreset& preset);

    QString patientName() const;
    QString birthText() const;
    QString sexText() const;
    QString complaints() const;
    // Item index of organ list 0 to 3.
    int organ(int list) const;

    QPushButton* nextButton() const { return m_next; }
    QPushButton* backButton() const { return m_back; }

private:
    QLabel* m_id;
    QLabel* m_patientName;
    QLabel* m_birth;
    QLabel* m_sex;
    QLineEdit* m_complaints;
    std::array<QComboBox*, 4> m_organs{};
    QPushButton* m_next;
    QPushButton* m_back;
};
