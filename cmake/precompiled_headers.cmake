# Precompiled headers: reading Qt's and the standard library's headers is most of the time a
# window source or a test takes to compile, so each kind of target reads them once.
#
# Off by default under a compiler launcher such as ccache, which caches no compile that uses one
# unless told to (its sloppiness pch_defines,time_macros); such a build gains more from the cache.
if(CMAKE_CXX_COMPILER_LAUNCHER)
    set(QUILLON_PCH_DEFAULT OFF)
else()
    set(QUILLON_PCH_DEFAULT ON)
endif()
option(QUILLON_PCH "Precompile the Qt and standard headers" ${QUILLON_PCH_DEFAULT})

set(QUILLON_PCH_STANDARD <algorithm> <functional> <memory> <optional> <string> <string_view>
                         <vector>)
set(QUILLON_PCH_WINDOWS ${QUILLON_PCH_STANDARD}
    <QAction> <QApplication> <QCheckBox> <QDialog> <QDir> <QFileInfo> <QLabel> <QLineEdit> <QMenu>
    <QPlainTextEdit> <QPushButton> <QSettings> <QString> <QTextBlock> <QVBoxLayout> <QWidget>)
set(QUILLON_PCH_WINDOW_TESTS ${QUILLON_PCH_WINDOWS} <QSignalSpy> <QTemporaryDir> <QTest>)
set(QUILLON_PCH_CORE_TESTS ${QUILLON_PCH_STANDARD} <QDir> <QFile> <QString> <QTemporaryDir> <QTest>)

# quillon_precompile(target kind): kind is windows, window_tests or core_tests. The first target
# of a kind precompiles its headers; the others reuse them, so they must compile with the same
# definitions (GCC says when it cannot use them). A target whose Q_OBJECT classes are all in its
# sources has an empty file of moc output, which is left to compile without them: loading them
# costs more than the file.
function(quillon_precompile target kind)
    if(NOT QUILLON_PCH)
        return()
    endif()
    if(NOT kind STREQUAL "windows")
        set_source_files_properties(
            "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    string(TOUPPER "${kind}" list)
    get_property(first GLOBAL PROPERTY QUILLON_PCH_FIRST_${list})
    if(first)
        target_precompile_headers(${target} REUSE_FROM ${first})
    else()
        target_precompile_headers(${target} PRIVATE ${QUILLON_PCH_${list}})
        set_property(GLOBAL PROPERTY QUILLON_PCH_FIRST_${list} ${target})
    endif()
endfunction()
