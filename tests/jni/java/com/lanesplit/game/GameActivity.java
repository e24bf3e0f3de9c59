// Test stand-in for the game's Java player class: holds the current activity in a static field.
package com.lanesplit.game;

import android.app.Activity;

public class GameActivity {
    public static Activity currentActivity = new Activity("test-activity");
}
