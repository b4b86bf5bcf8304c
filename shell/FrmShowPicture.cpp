/*
 * Shows one picture in a white PictureBox, centred or stretched by two radio buttons. It offers
 * two ways out: writing the picture as JPEG to a file the user names, or writing a private copy
 * through ViewerCopies and opening that copy with the desktop's viewer. ViewerCopies keeps one
 * temporary folder per run, reached through the function-local static forThisRun, so every dialog
 * and writeViewerCopy share it. The folder and all its copies go when that static is destroyed at
 * program end, and a copy is removed earlier only when the launcher could not open it.
 */
#include "shell/FrmShowPicture.h"

#include "platform/os/AppPaths.h"
#include "platform/os/Launcher.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/PictureBox.h"
#include "platform/widgets/WindowPlacement.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTemporaryFile>

TFrmShowPicture::TFrmShowPicture(const QImage &image, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmShowPicture"));
    setWindowTitle(QStringLiteral("图片预览窗口"));
    resize(564, 442);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *centred = new QRadioButton(QStringLiteral("图片居中显示"), this);
    centred->setObjectName(QStringLiteral("RadioButton_Centre"));
    auto *stretched = new QRadioButton(QStringLiteral("图片拉伸显示"), this);
    stretched->setObjectName(QStringLiteral("RadioButton_Stretch"));
    centred->setChecked(true);
    auto *save = new QPushButton(QStringLiteral("保存图片"), this);
    save->setObjectName(QStringLiteral("Button_Save"));
    auto *viewer = new QPushButton(QStringLiteral("使用系统图片查看器预览"), this);
    viewer->setObjectName(QStringLiteral("Button_Viewer"));
    for (QPushButton *b : {save, viewer})
        b->setFlat(true);
    top->addWidget(centred);
    top->addWidget(stretched);
    top->addStretch();
    top->addWidget(save);
    top->addWidget(viewer);
    v->addLayout(top);
    m_box = new PictureBox(this);
    m_box->setAutoFillBackground(true);
    QPalette pal = m_box->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_box->setPalette(pal);
    m_box->setImage(image);
    v->addWidget(m_box, 1);
    // Both radio buttons have this dialog as parent, so they are exclusive: checking the centred
    // one unchecks the stretched one, which emits toggled(false) and turns stretching off.
    connect(stretched, &QRadioButton::toggled, m_box, &PictureBox::setStretch);
    connect(save, &QPushButton::clicked, this, &TFrmShowPicture::savePicture);
    connect(viewer, &QPushButton::clicked, this, &TFrmShowPicture::openViewer);
    WindowPlacement::centre(this);
}

bool TFrmShowPicture::savePicture()
{
    // Without a picture there is nothing to write, so no file dialog is shown.
    if (!m_box->hasPicture())
        return false;
    const QString name = FileDialogs::instance().getSaveFileName(this, QStringLiteral("保存图片"), QString(),
                                                                 QStringLiteral("图片文件(*.jpg *.jpeg)"));
    if (name.isEmpty())
        return false;
    // The filter promises JPEG, so JPEG data is written whatever the picture was loaded from.
    QImageWriter writer(name, "jpeg");
    if (!writer.write(m_box->image())) {
        MessageService::error(this, QStringLiteral("图片保存失败：") + writer.errorString());
        return false;
    }
    return true;
}

ViewerCopies::ViewerCopies() = default;

ViewerCopies::~ViewerCopies() = default; // the temporary folder goes with its copies

QString ViewerCopies::folder() const { return m_dir ? m_dir->path() : QString(); }

QString ViewerCopies::write(const QImage &image)
{
    if (image.isNull())
        return {};
    // A folder of this run, created owner-only; made again when it is gone or the temporary folder moved.
    const QString parent = QDir(AppPaths::tempDir()).absolutePath();
    if (!m_dir || !QFileInfo(m_dir->path()).isDir() || QFileInfo(m_dir->path()).absolutePath() != parent) {
        // Replacing m_dir destroys the old QTemporaryDir, which by default removes its folder and
        // any copies still in it.
        m_dir = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/LingcheSale-pictures-XXXXXX"));
        if (!m_dir->isValid()) {
            m_dir.reset();
            return {};
        }
    }
    // A new name each time, created owner-only: no other user can swap or read the copy.
    QTemporaryFile file(m_dir->path() + QStringLiteral("/picture-XXXXXX.jpg"));
    // The file outlives this object because the viewer reads it later; the folder's removal cleans
    // it up.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    QImageWriter writer(&file, "jpeg");
    if (!writer.write(image)) {
        // Auto-removal is off, so without this a failed write would leave an empty or partial file
        // behind.
        file.remove();
        return {};
    }
    return file.fileName();
}

void ViewerCopies::discard(const QString &path)
{
    // Only files directly inside this run's folder are removed; any other path, or a call before
    // the first copy, does nothing.
    if (m_dir && QFileInfo(path).absolutePath() == QFileInfo(m_dir->path()).absoluteFilePath())
        QFile::remove(path);
}

ViewerCopies &ViewerCopies::forThisRun()
{
    static ViewerCopies copies;
    return copies;
}

QString TFrmShowPicture::writeViewerCopy(const QImage &image) { return ViewerCopies::forThisRun().write(image); }

bool TFrmShowPicture::openViewer()
{
    if (!m_box->hasPicture())
        return false;
    ViewerCopies &copies = ViewerCopies::forThisRun();
    const QString path = copies.write(m_box->image());
    if (path.isEmpty()) {
        MessageService::error(this, QStringLiteral("无法在临时文件夹 %1 中写入图片副本，未能打开图片查看器。")
                                        .arg(QDir::toNativeSeparators(AppPaths::tempDir())));
        return false;
    }
    if (!Launcher::instance().openFile(path)) {
        // The copy is dropped here because no viewer will read it; a copy that was opened stays
        // until the run ends.
        copies.discard(path);
        MessageService::warning(this,
                                QStringLiteral("未找到可以打开图片的查看器程序，无法预览。\n"
                                               "请在系统中安装图片查看器后再试。"),
                                QStringLiteral("提示"));
        return false;
    }
    return true;
}
