/*
 * Lets the user pick which figures are shown and controlled and how the controlled one looks, and
 * sends these choices as commands through PanelActions. After a command the page asks its
 * ControlPanel for a redraw, which comes back here as refresh(). That method reads the scene again
 * and sets the widgets from it, so the scene, not the widgets, holds the state. The part lists are
 * filled in a fixed order, because each fill leaves in matchKey_ the key that the next one
 * searches with.
 */
#include "ui/shell/CharacterPage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/shell/ControlPanel.h"
#include "ui/shell/JointControl.h"
#include "ui/shell/PanelActions.h"
#include "ui/shell/PanelWidgets.h"

namespace kinemor {

namespace {

// The position of a text is its value: the constructor casts the list index to Arrangement, and
// refresh() uses scene.arrangement as the index. A reordered entry would select a different
// arrangement.
const char* const kArrangements[] = {"Two - no offset", "Two - offset", "Sim1", "Sim2",
                                     "Two - facing"};
// These three follow the same rule for CharacterType, BodyShape and SkinTone; picking "fit", for
// example, sends BodyShape 1.
const char* const kTypes[] = {"adult male", "adult female", "boy", "girl"};
const char* const kShapes[] = {"thin", "fit", "fat"};
const char* const kTones[] = {"light", "medium", "dark"};

// Per part list: the list its command names, the slot whose remembered names it shows, the catalog
// category (1 body, 0 head) and whether it lists meshes.
struct PartListRow {
    PartList list;
    int slot;
    int category;
    bool isMesh;
};
// The rows stand in the order of CharacterPage's own PartList enum, since one index serves both
// this table and parts_. Each mesh comes before its texture, so the texture fill finds the key of
// the mesh just selected.
constexpr PartListRow kPartLists[] = {{PartList::BodyMesh, 1, 1, true},
                                      {PartList::BodyTexture, 1, 1, false},
                                      {PartList::HeadMesh, 0, 0, true},
                                      {PartList::HeadTexture, 0, 0, false}};

// The four characters from offset 6: for the game's meshes ("xskin-c006fa_deb-HEAD-HEAD") the
// ones after "xskin-". A short name has fewer, or none.
std::string keyOf(const std::string& name) {
    // The length test keeps substr from throwing on names shorter than six characters. The name
    // above gives "c006", and an eight-character name gives its last two.
    return name.size() > 6 ? name.substr(6, 4) : "";
}

// The array arrives as a bare pointer, so count has to match its length by hand. The lists are
// made before any signal is connected, so setting the initial entry sends no command.
QComboBox* listOf(QWidget* parent, const char* const* texts, int count, int initial) {
    QComboBox* list = makeList(parent);
    for (int i = 0; i < count; ++i)
        list->addItem(texts[i]);
    list->setCurrentIndex(initial);
    return list;
}

}  // namespace

CharacterPage::CharacterPage(PanelActions& actions, ControlPanel& panel)
    : QWidget(&panel), actions_(actions), panel_(panel) {
    auto* visibleGroup = new QGroupBox("Characters visible + control", this);
    arrangement_ = listOf(visibleGroup, kArrangements, 5, 2);
    sim_[0] = new QRadioButton("Sim1", visibleGroup);
    sim_[1] = new QRadioButton("Sim2", visibleGroup);
    auto* simGroup = new QButtonGroup(this);
    simGroup->addButton(sim_[0], 0);
    simGroup->addButton(sim_[1], 1);
    auto* visibleLayout = new QHBoxLayout(visibleGroup);
    visibleLayout->addWidget(arrangement_, 1);
    visibleLayout->addWidget(sim_[0]);
    visibleLayout->addWidget(sim_[1]);

    auto* characterGroup = new QGroupBox("Character", this);
    type_ = listOf(characterGroup, kTypes, 4, 1);
    filter_ = new QCheckBox(characterGroup);
    filter_->setToolTip("Show only the textures of the chosen build and skin tone");
    shape_ = listOf(characterGroup, kShapes, 3, 1);
    tone_ = listOf(characterGroup, kTones, 3, 0);
    auto* typeRow = new QGridLayout;
    typeRow->addWidget(type_, 0, 0, 1, 3);
    typeRow->addWidget(filter_, 1, 0);
    typeRow->addWidget(shape_, 1, 1);
    typeRow->addWidget(tone_, 1, 2);
    typeRow->setColumnStretch(1, 1);
    typeRow->setColumnStretch(2, 1);
    // The layouts of the Body and Head boxes below take these lists over as children of their own
    // box.
    for (std::size_t i = 0; i < parts_.size(); ++i)
        parts_[i] = makeList(characterGroup);
    auto* bodyGroup = new QGroupBox("Body", characterGroup);
    auto* bodyLayout = new QVBoxLayout(bodyGroup);
    bodyLayout->addWidget(parts_[kBodyMesh]);
    bodyLayout->addWidget(parts_[kBodyTexture]);
    auto* headGroup = new QGroupBox("Head", characterGroup);
    auto* headLayout = new QVBoxLayout(headGroup);
    headLayout->addWidget(parts_[kHeadMesh]);
    headLayout->addWidget(parts_[kHeadTexture]);
    auto* characterLayout = new QVBoxLayout(characterGroup);
    characterLayout->addLayout(typeRow);
    characterLayout->addWidget(bodyGroup);
    characterLayout->addWidget(headGroup);

    joints_ = new JointControl(actions, panel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(visibleGroup);
    layout->addWidget(characterGroup);
    layout->addWidget(joints_);
    layout->addStretch(1);

    // currentIndexChanged also fires when code sets the index, not just on a user's choice. Code
    // that only displays a value must therefore block the list's signals first.
    connect(arrangement_, &QComboBox::currentIndexChanged, this,
            [this](int i) { changeOnRequest(SetArrangement{static_cast<Arrangement>(i)}, true); });
    // clicked comes from the user alone, so refresh() can check these buttons without blocking
    // them.
    for (int figure = 0; figure < 2; ++figure) {
        connect(sim_[static_cast<std::size_t>(figure)], &QRadioButton::clicked, this,
                [this, figure] { changeOnRequest(ControlFigure{figure}, true); });
    }
    connect(type_, &QComboBox::currentIndexChanged, this,
            [this](int i) { changeOnRequest(SetCharacterType{static_cast<CharacterType>(i)}); });
    for (std::size_t k = 0; k < parts_.size(); ++k) {
        QComboBox* list = parts_[k];
        // The command carries the entry's text, because the list is sorted and its index says
        // nothing about the catalog's order. An index of -1, no selection, sends an empty name.
        connect(list, &QComboBox::currentIndexChanged, this, [this, k, list](int i) {
            changeOnRequest(
                ChoosePart{kPartLists[k].list, i >= 0 ? toGameText(list->itemText(i)) : ""});
        });
    }
    connect(filter_, &QCheckBox::clicked, this, [this](bool on) {
        const PanelActions::Gesture gesture(actions_);
        bool refill = false;
        actions_.changeCharacter(SetTextureFilter{on}, refill);
        panel_.refreshCharacter(refill, true);
    });
    // Build and tone change what the catalog lists rather than name a part. The redraw passes on
    // refill as the command set it, and a refill here dresses the figure from the new lists.
    const auto refilling = [this](const Command& command) {
        const PanelActions::Gesture gesture(actions_);
        bool refill = false;
        actions_.changeCharacter(command, refill);
        panel_.refreshCharacter(refill, true);
    };
    connect(shape_, &QComboBox::currentIndexChanged, this,
            [refilling](int i) { refilling(SetBodyShape{static_cast<BodyShape>(i)}); });
    connect(tone_, &QComboBox::currentIndexChanged, this,
            [refilling](int i) { refilling(SetSkinTone{static_cast<SkinTone>(i)}); });
}

// Sends one command and redraws the page only if changeCharacter returns true. The command sets
// refill when the part lists have to be filled again.
void CharacterPage::changeOnRequest(const Command& command, bool figureChoice) {
    // The part lists the change refills, and the parts they choose, belong to the same step.
    const PanelActions::Gesture gesture(actions_);
    bool refill = false;
    if (!actions_.changeCharacter(command, refill))
        return;
    // Another figure taking control is shown as it is, not dressed from the lists' filter.
    if (refill && figureChoice)
        panel_.refreshCharacterKeepingParts(true);
    else
        panel_.refreshCharacter(refill, true);
}

// Fills one part list from the catalog and selects currentName or, failing that, the first entry.
// Unless the part is kept, the selection is then sent as a ChoosePart command, even when it is the
// name the figure already has.
void CharacterPage::fillPartList(int list, int characterType, const std::string& currentName,
                                 bool keep) {
    const PartListRow& row = kPartLists[list];
    QComboBox* combo = parts_[static_cast<std::size_t>(list)];
    Scene& scene = actions_.mutableScene();
    QStringList names;
    for (int n = 0;; ++n) {
        // The view points into matchKey_, which must not change before the loop ends. An empty key
        // is passed as no key at all, not as an empty text to match.
        const std::optional<std::string_view> key =
            matchKey_.empty() ? std::nullopt : std::optional<std::string_view>(matchKey_);
        const auto name =
            scene.meshCatalog.nthName(n, characterType, row.isMesh, row.category, key);
        if (!name)
            break;
        names.push_back(fromGameText(*name));
    }
    const QString current = fromGameText(currentName);
    // Kept parts stay selectable even when the filter leaves them out; a name the catalog has
    // no file for is no part to keep, and is replaced as in any refill.
    keep = keep && !currentName.empty() &&
           scene.meshCatalog.pathOf(currentName, characterType, row.isMesh, row.category);
    if (keep && !names.contains(current, Qt::CaseInsensitive))
        names.push_back(current);
    // Sorting comes after the kept name is added, so that name takes its place among the others.
    sortListTexts(names);
    // Without this, clear() and addItems() would fire currentIndexChanged and send ChoosePart for
    // entries nobody chose.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(names);
    if (!currentName.empty())
        matchKey_ = keyOf(currentName);
    // A hit counts only if its whole text equals the current name, ignoring case. If the list
    // holds "abc" and "abd" and the current name is "xyz", the index becomes 0 and "abc" is
    // selected; an empty list gives -1.
    int index = currentName.empty() ? -1 : findListText(combo, current);
    if (index < 0 || QString::compare(combo->itemText(index), current, Qt::CaseInsensitive) != 0)
        index = combo->count() > 0 ? 0 : -1;
    combo->setCurrentIndex(index);
    const std::string selected = index >= 0 ? toGameText(combo->itemText(index)) : std::string();
    // The key follows the entry really selected, which may differ from currentName. An empty list
    // clears it, so the next fill searches without a key.
    matchKey_ = keyOf(selected);
    if (!keep)
        actions_.changeCharacter(ChoosePart{row.list, selected});
}

void CharacterPage::refresh(PartRefill refill) {
    const Scene& scene = actions_.scene();
    const Character& c = scene.current();
    // The type indexes the names remembered per type and the four entries of the type list, so a
    // value outside 0 to 3 is brought to the nearer end.
    const int type = std::clamp(c.characterType, 0, 3);
    // Returns a copy, so the name passed to fillPartList stays intact while a ChoosePart command
    // changes the mesh it came from.
    auto remembered = [&](int list) -> std::string {
        const PartListRow& row = kPartLists[list];
        const Mesh& mesh = *c.parts[static_cast<std::size_t>(row.slot)];
        return row.isMesh ? mesh.meshNameByType[static_cast<std::size_t>(type)]
                          : mesh.textureNameByType[static_cast<std::size_t>(type)];
    };
    if (refill != PartRefill::None) {
        for (int list = 0; list < 4; ++list)
            fillPartList(list, type, remembered(list), refill == PartRefill::Keep);
    }
    joints_->refillJointsIfNeeded();

    const QSignalBlocker b1(arrangement_), b2(type_), b3(shape_), b4(tone_), b5(filter_);
    arrangement_->setCurrentIndex(scene.arrangement);
    type_->setCurrentIndex(type);
    // The names are read again here, because the fill above may have changed the figure's parts.
    for (int list = 0; list < 4; ++list) {
        QComboBox* combo = parts_[static_cast<std::size_t>(list)];
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(findListText(combo, fromGameText(remembered(list))));
    }
    // These three belong to the scene's one mesh catalog, not to a figure.
    const CatalogFilter& filter = scene.meshCatalog.filter();
    shape_->setCurrentIndex(filter.bodyShape);
    tone_->setCurrentIndex(filter.skinTone);
    filter_->setChecked(filter.filterOn);

    // The button group is exclusive, so checking one button clears the other.
    sim_[0]->setChecked(scene.currentCharacter == 0);
    sim_[1]->setChecked(scene.currentCharacter == 1);
    // A figure that the arrangement leaves out cannot be given control from here.
    sim_[0]->setEnabled(scene.arrangement != kSim2Only);
    sim_[1]->setEnabled(scene.arrangement != kSim1Only);

    joints_->refresh();
}

void CharacterPage::refillKeyTimes() {
    joints_->refillKeyTimes();
}

}  // namespace kinemor
