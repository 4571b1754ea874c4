/*
 * Owns a page's list of animations, from the page link set at construction to its destruction, and
 * answers Tick with a plain count check.
 */
#include "PageAnimations.h"

TVOZADEzarerPageAnimationsManager::TVOZADEzarerPageAnimationsManager(TVOZADEzarerElementPage* page_)
    : page(page_), animations(10, 10, true) {}

TVOZADEzarerPageAnimationsManager::~TVOZADEzarerPageAnimationsManager() { page = nullptr; }

bool TVOZADEzarerPageAnimationsManager::Tick() { return animations.Count() > 0; }
