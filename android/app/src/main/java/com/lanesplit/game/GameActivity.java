// The game's activity on Android (SDL2's activity runs the native game). It keeps itself in a
// static field where the native Java bridge reads it (JarLoader: "currentActivity").
package com.lanesplit.game;

import android.app.Activity;
import android.os.Bundle;

import org.libsdl.app.SDLActivity;

public class GameActivity extends SDLActivity {
    public static Activity currentActivity;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        currentActivity = this;
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        super.onDestroy();
    }
}
